// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/custom/custamwindow.h"

#include "ui/forms/forms.h"
#include "codes/codenames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rfpro {

// The constructor builds the dialog for one target's mark and opens it on the stored level and
// points.
frmCustam::frmCustam(const MarkTarget& target, QWidget* parent)
    : QDialog(parent)
    , m_target(target)
{
    setObjectName(u"frmCustam"_s);
    setWindowTitle(u"指数カスタマイズ"_s);
    // Fixed border without minimise, maximise or close box: the window ends by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window is a fixed 159 by 235 pixels.
    setFixedSize(2385 / 15, 3525 / 15);

    Label1 = new QLabel(u"名称"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette grey = Label1->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    grey.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(grey);
    QFont header = Label1->font();
    header.setPointSize(12);
    Label1->setFont(header);
    Label1->setMinimumHeight(28);

    // Each caption's index is its level: 0 means no rank, and 1 to 4 are the four ranks.
    static const char16_t* const captions[5] = {u"ランクなし", u"Ａランク", u"Ｂランク", u"Ｃランク", u"Ｄランク"};
    for (int level = 0; level < 5; ++level) {
        auto* option = new QRadioButton(QString::fromUtf16(captions[level]), this);
        option->setObjectName(u"SSOption1_"_s + QString::number(level));
        // The clicked signal is used rather than toggled, so only a user's choice resets the
        // points. The setChecked call while opening does not.
        connect(option, &QRadioButton::clicked, this, [this, level] { chooseLevel(level); });
        SSOption1[std::size_t(level)] = option;
    }

    Label2 = new QLabel(u"加減ポイント"_s, this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setMaxLength(2);
    Text1->setAlignment(Qt::AlignCenter);
    QFont points = Text1->font();
    points.setPointSizeF(11.25);
    Text1->setFont(points);
    Text1->setFixedWidth(40);

    Command1 = new QPushButton(u"キャンセル"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(u"更新"_s, this);
    Command2->setObjectName(u"Command2"_s);
    // Return is 更新, from the points too: typing a rank and points and pressing Return keeps them.
    // Esc stays キャンセル (reject).
    Command1->setAutoDefault(false);
    Command2->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmCustam::cancel);
    connect(Command2, &QPushButton::clicked, this, &frmCustam::update);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The four ranks are listed first and the no-rank option last, even though its level is 0.
    for (int level : {1, 2, 3, 4, 0})
        layout->addWidget(SSOption1[std::size_t(level)]);
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(Label2);
    pointsRow->addWidget(Text1);
    layout->addLayout(pointsRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);

    // Opening: the stored mark, or no level with 0 points.
    Label1->setText(m_target.name);
    const auto mark = Get_MyData(m_target.kind, m_target.code);
    m_openedLevel = mark ? mark->level : 0;
    // A stored level outside 0 to 4 checks no option but still becomes m_level.
    if (m_openedLevel >= 0 && m_openedLevel <= 4)
        SSOption1[std::size_t(m_openedLevel)]->setChecked(true);
    m_level = m_openedLevel;
    // The stored points are shown as they are, not the level's default points.
    Text1->setText(QString::number(mark ? mark->points : 0));
}

void frmCustam::chooseLevel(int level)
{
    m_level = level;
    // Choosing a level replaces whatever points were typed with that level's default.
    Text1->setText(QString::number(DefaultPoints(level)));
}

void frmCustam::update()
{
    // Saves the target with the level last chosen (or the opening one) and the number
    // LeadingNumber reads from the points field.
    SaveMyData(m_target.kind, m_target.code, m_target.name, m_level, int(LeadingNumber(Text1->text())));
    accept();
}

void frmCustam::cancel()
{
    reject();
}

void frmCustam::reject()
{
    // Both the キャンセル button and Esc arrive here. A level chosen since opening is dropped by
    // restoring the opened one.
    m_level = m_openedLevel;
    QDialog::reject();
}

int ShowCustomisation(const MarkTarget& target, QWidget* parent)
{
    frmCustam window(target, parent);
    ShowFormCentered(&window);
    // The window's level is read after ShowFormCentered returns.
    return window.level();
}

} // namespace rfpro
