// The program's entry point: the start-up routine.

#include "app/appstate.h"
#include "app/forms.h"
#include "app/messages.h"
#include "app/startup.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"rfpro"_s);
    QApplication::setApplicationName(u"rfpro"_s);

    QCommandLineParser parser;
    parser.addOption({u"app-dir"_s, u"application folder (database, archives, working files)"_s, u"DIR"_s});
    parser.addHelpOption();
    parser.process(app);

    rfpro::MessageBoxSink messageBoxes;
    rfpro::SetMessageSink(&messageBoxes);
    rfpro::InstallFontSubstitutions();

    const QString appPath = rfpro::ApplicationFolder(QApplication::applicationDirPath(), parser.value(u"app-dir"_s));
    rfpro::InstanceLock lock(appPath);
    if (!lock.tryLock()) {
        rfpro::ShowMessage(u"ルフェリオProは複数起動できません"_s, u"禁止"_s);
        return 0;
    }

    rfpro::gAppPath = appPath;
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());
    QString error;
    if (!rfpro::CreateDataFolders(&error)) {
        rfpro::ShowMessage(error, u"エラー"_s, rfpro::MsgIcon::Critical);
        return 1;
    }

    auto* window = new rfpro::MAIN_FRM;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!rfpro::ShowForm(window)) {
        delete window;
        return 1;
    }
    return app.exec();
}
