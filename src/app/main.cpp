// The program's entry point: the start-up routine of the window program, and the commands
// that run the same work without a window:
//   rfpro [--app-dir DIR]                               the program
//   rfpro import NAME [--points] [--app-dir DIR]        imports a purchased day (hbYYMMDD.LZH); exit 0,
//                                                       3 with files missing or stopped, 1 failed
//   rfpro show VENUE RACE [--blind] [--app-dir DIR]     prints what the main window shows for a race
//   rfpro horse VENUE RACE UMABAN [--app-dir DIR]       prints what the horse detail window shows
//   rfpro login [--id INETID] | odds | payouts [--stop-on-error] [--app-dir DIR]
//                                                       the betting information service's commands

#include "app/appstate.h"
#include "app/forms.h"
#include "app/messages.h"
#include "app/startup.h"
#include "db/store.h"
#include "import/catalogwindow.h"
#include "import/dayimport.h"
#include "rating/ranking.h"
#include "service/servicecommand.h"
#include "ui/main/mainwindow.h"
#include "ui/detail/horsecommand.h"
#include "ui/main/showcommand.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Messages of a command without a window: the same texts, on standard error.
class StderrSink : public rfpro::MessageSink
{
public:
    rfpro::MsgAnswer show(const QString& text, const QString& title, rfpro::MsgIcon, rfpro::MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return buttons == rfpro::MsgButtons::YesNo ? rfpro::MsgAnswer::Yes : rfpro::MsgAnswer::Ok;
    }
};

// Progress of a command without a window: the step texts on standard error with the time
// since the start, and the record counters and horse names at most twice a second.
class StderrProgress : public rfpro::ImportProgress
{
public:
    StderrProgress()
    {
        m_start.start();
        m_lastLine.start();
    }
    void setStatus(const QString& text) override
    {
        const bool step = text.endsWith(u"！！"_s) || text == u"ランキング作成中";
        if (!step && m_lastLine.elapsed() < 500)
            return;
        m_lastLine.restart();
        std::fprintf(stderr, "[%6lld ms] %s\n", m_start.elapsed(), text.toUtf8().constData());
    }
    void finish() { std::fprintf(stderr, "[%6lld ms] 完了\n", m_start.elapsed()); }

private:
    QElapsedTimer m_start;
    QElapsedTimer m_lastLine;
};

// The shared start: application folder, single instance, data folders. Returns an exit code
// when the program must end.
std::optional<int> start(const QString& appDirOption, std::unique_ptr<rfpro::InstanceLock>& lock)
{
    const QString appPath = rfpro::ApplicationFolder(QCoreApplication::applicationDirPath(), appDirOption);
    lock = std::make_unique<rfpro::InstanceLock>(appPath);
    if (!lock->tryLock()) {
        rfpro::ShowMessage(u"ルフェリオProは複数起動できません"_s, u"禁止"_s);
        return 1;
    }
    rfpro::gAppPath = appPath;
    QString error;
    if (!rfpro::CreateDataFolders(&error)) {
        rfpro::ShowMessage(error, u"エラー"_s, rfpro::MsgIcon::Critical);
        return 1;
    }
    return std::nullopt;
}

int runImport(const QStringList& arguments, const QString& appDir, bool points)
{
    StderrSink sink;
    rfpro::SetMessageSink(&sink);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: rfpro import NAME [--points] [--app-dir DIR]\n");
        return 2;
    }
    std::unique_ptr<rfpro::InstanceLock> lock;
    if (auto code = start(appDir, lock))
        return *code;
    const QString name = arguments[0];
    if (!rfpro::ListRaceArchives().contains(name, Qt::CaseInsensitive)) {
        rfpro::ShowMessage(u"「"_s + name + u"」が見つかりません。"_s, u"確認"_s, rfpro::MsgIcon::Information);
        return 1;
    }
    try {
        rfpro::OpenDb();
    } catch (const rfpro::db::Error& e) {
        rfpro::ShowMessage(e.message(), u"エラー"_s, rfpro::MsgIcon::Critical);
        return 1;
    }
    if (!rfpro::AcceptRaceArchive(name))
        return 1;
    rfpro::gUseMyPoints = points;
    StderrProgress progress;
    progress.setStatus(u"解凍中！！"_s);
    QStringList incomplete;
    const rfpro::DayImportResult result = rfpro::ImportDay(name, progress, &incomplete);
    if (result == rfpro::DayImportResult::Failed)
        return 1;
    progress.finish();
    for (const QString& file : incomplete)
        std::fprintf(stderr, "全部は読み込めなかったファイル: %s\n", file.toUtf8().constData());
    return rfpro::DayImportExitCode(result);
}

int runShow(const QStringList& arguments, const QString& appDir)
{
    StderrSink sink;
    rfpro::SetMessageSink(&sink);
    rfpro::gAppPath = rfpro::ApplicationFolder(QCoreApplication::applicationDirPath(), appDir);
    return rfpro::RunShowCommand(arguments);
}

int runHorse(const QStringList& arguments, const QString& appDir)
{
    StderrSink sink;
    rfpro::SetMessageSink(&sink);
    rfpro::gAppPath = rfpro::ApplicationFolder(QCoreApplication::applicationDirPath(), appDir);
    return rfpro::RunHorseCommand(arguments);
}

int runProgram(QApplication& app, const QString& appDir)
{
    rfpro::MessageBoxSink messageBoxes;
    rfpro::SetMessageSink(&messageBoxes);
    rfpro::InstallFontSubstitutions();
    std::unique_ptr<rfpro::InstanceLock> lock;
    if (auto code = start(appDir, lock))
        return *code;
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());

    // The catalogue opens from the main window's menu.
    rfpro::gShowCatalogue = [](QWidget* parent) {
        rfpro::DataSiji_frm dialog(parent);
        rfpro::ShowForm(&dialog);
    };
    auto* window = new rfpro::MAIN_FRM;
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
    // Commands without a window never touch the display.
    const bool command = argc > 1 && argv[1][0] != '-';
    std::unique_ptr<QCoreApplication> app;
    if (command)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(u"rfpro"_s);
    QCoreApplication::setApplicationName(u"rfpro"_s);

    QCommandLineParser parser;
    parser.addOption({u"app-dir"_s, u"application folder (database, archives, working files)"_s, u"DIR"_s});
    parser.addOption({u"points"_s, u"import: add the user's points to the totals"_s});
    parser.addOption({u"blind"_s, u"show: only the seven best-rated runners"_s});
    parser.addOption({u"id"_s, u"login: the INET-ID (default: the stored one)"_s, u"INETID"_s});
    parser.addOption({u"stop-on-error"_s, u"odds, payouts: answer \"stop\" when a race or venue fails"_s});
    parser.addPositionalArgument(u"command"_s, u"import NAME | show VENUE RACE | horse VENUE RACE UMABAN | login | odds | payouts"_s, u"[command]"_s);
    parser.addHelpOption();
    parser.process(*app);
    const QString appDir = parser.value(u"app-dir"_s);
    QStringList arguments = parser.positionalArguments();

    if (!command)
        return runProgram(static_cast<QApplication&>(*app), appDir);
    const QString name = arguments.takeFirst();
    if (name == u"import")
        return runImport(arguments, appDir, parser.isSet(u"points"_s));
    if (name == u"login" || name == u"odds" || name == u"payouts") {
        std::unique_ptr<rfpro::InstanceLock> lock;
        if (auto code = start(appDir, lock))
            return *code;
        if (parser.isSet(u"id"_s))
            arguments << u"--id"_s << parser.value(u"id"_s);
        if (parser.isSet(u"stop-on-error"_s))
            arguments << u"--stop-on-error"_s;
        return rfpro::RunServiceCommand(name, arguments);
    }
    if (name == u"horse")
        return runHorse(arguments, appDir);
    if (name == u"show")
        return runShow(parser.isSet(u"blind"_s) ? arguments + QStringList{u"--blind"_s} : arguments, appDir);
    std::fprintf(stderr, "rfpro: unknown command %s\n", name.toUtf8().constData());
    return 2;
}
