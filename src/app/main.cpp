// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry point: the start-up routine of the window program, or one of the
// commands of the command table (app/commands.h) that run the same work without a window.

#include "app/commands.h"
#include "app/startup.h"
#include "core/appstate.h"
#include "theory/adopted.h"
#include "ui/catalog/catalogwindow.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/main/mainwindow.h"
#include "ui/print/printpreview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The windows that the main window opens from the folders above its own.
class ProgramWindows final : public rfpro::MainWindowHost
{
public:
    void showCatalogue(QWidget* parent) override
    {
        rfpro::DataSiji_frm dialog(parent);
        rfpro::ShowForm(&dialog);
    }
    void showPrintPreview(const rfpro::ChosenRace& race, QWidget* parent) override
    {
        rfpro::ShowPrintPreview(race, parent);
    }
};

int runProgram(QApplication& app, const QString& appDir)
{
    rfpro::MessageBoxSink messageBoxes;
    rfpro::SetMessageSink(&messageBoxes);
    rfpro::PrepareDesktop();
    std::unique_ptr<rfpro::InstanceLock> lock;
    if (auto code = rfpro::StartInstance(appDir, lock))
        return *code;
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());

    // Outlives the main window, which is deleted when it closes.
    static ProgramWindows windows;
    auto* window = new rfpro::MAIN_FRM;
    window->setHost(&windows);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!rfpro::ShowForm(window)) {
        delete window;
        return 1;
    }
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Days recorded while a theory of the user's is adopted keep its formations.
    rfpro::theory::InstallAdoptedRecording();
    // "rfpro --app-dir DIR COMMAND ..." runs the command as "rfpro COMMAND ... --app-dir DIR" does;
    // the window would otherwise open and the command's words be dropped unheard.
    std::vector<char*> arguments(argv, argv + argc);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--app-dir") == 0) {
            ++i;
        } else if (std::strncmp(argv[i], "--app-dir=", 10) != 0) {
            if (argv[i][0] != '-')
                std::rotate(arguments.begin() + 1, arguments.begin() + i, arguments.begin() + i + 1);
            break;
        }
    }
    argv = arguments.data();

    // Commands without a window never touch the display; those that paint pages get the GUI
    // library on its display-less platform.
    if (argc > 1 && argv[1][0] != '-') {
        const rfpro::Command* command = rfpro::FindCommand(QString::fromLocal8Bit(argv[1]));
        if (command && command->paints) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            QCoreApplication::setOrganizationName(u"rfpro"_s);
            QCoreApplication::setApplicationName(u"rfpro"_s);
            return rfpro::RunCommandLine(QCoreApplication::arguments());
        }
        QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(u"rfpro"_s);
        QCoreApplication::setApplicationName(u"rfpro"_s);
        return rfpro::RunCommandLine(QCoreApplication::arguments());
    }

    // The usage and the version need no display either.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("rfpro %s\n", RFPRO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            QCoreApplication app(argc, argv);
            std::printf("%s", rfpro::ProgramUsage().toUtf8().constData());
            return 0;
        }
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"rfpro"_s);
    QCoreApplication::setApplicationName(u"rfpro"_s);
    // Lets the desktop match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(u"org.rfpro.ruferiopro"_s);
    QCommandLineParser parser;
    const QCommandLineOption appDir{u"app-dir"_s, u"アプリケーションフォルダ"_s, u"DIR"_s};
    parser.addOption(appDir);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "rfpro: %s\n\n%s", rfpro::OptionErrorText(parser).toUtf8().constData(),
                     rfpro::ProgramUsage().toUtf8().constData());
        return 2;
    }
    return runProgram(app, parser.value(appDir));
}
