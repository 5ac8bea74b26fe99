// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms/desktop.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace rfpro {

// Each MS face falls back to the IPA families listed, in order; the proportional (Ｐ) faces try the
// proportional IPA face first and the fixed one after.
void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(u"ＭＳ Ｐゴシック"_s, {u"IPAPGothic"_s, u"IPAGothic"_s});
    QFont::insertSubstitutions(u"ＭＳ ゴシック"_s, {u"IPAGothic"_s});
    QFont::insertSubstitutions(u"ＭＳ 明朝"_s, {u"IPAMincho"_s});
    QFont::insertSubstitutions(u"ＭＳ Ｐ明朝"_s, {u"IPAPMincho"_s, u"IPAMincho"_s});
}

bool InstallQtTranslation()
{
    // The translator is parented to the application, so the guarded pointer turns null if it is
    // destroyed with it; until then repeated calls return true without loading again.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto* translator = new QTranslator(QApplication::instance());
    if (!translator->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted at once, so the application keeps
        // none that does nothing.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void InstallApplicationFont()
{
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

void PrepareDesktop()
{
    InstallFontSubstitutions();
    // Its result is ignored: without the translation Qt's texts stay English.
    InstallQtTranslation();
    InstallApplicationFont();
}

MsgAnswer MessageBoxSink::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    // exec() blocks until the box closes; Ok and any result not listed map to MsgAnswer::Ok.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

} // namespace rfpro
