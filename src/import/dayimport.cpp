// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/dayimport.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "db/database.h"
#include "db/store.h"
#include "history/historystore.h"
#include "import/importcommon.h"
#include "import/importers.h"
#include "import/lzh.h"
#include "import/recordfile.h"

#include "codes/codenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QString archiveFolder()
{
    return gAppPath + QString::fromUtf16(kArchiveFolder) + QDir::separator();
}

QString workFolder()
{
    return gAppPath + QString::fromUtf16(kWorkFolder) + QDir::separator();
}

// The command line of the extraction: E -yc "<archive>" "<output folder>".
QString extractionCommand(const QString& archive)
{
    return u"E -yc \""_s + archiveFolder() + archive + u"\" \""_s + workFolder() + u'"';
}

// A file of the archive folder by name, found without regard to case like the archives' home
// platform does; the name as given when there is none.
QString archiveFile(const QString& name)
{
    const QStringList entries = QDir(archiveFolder()).entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// A failure's message with its reason on a line of its own, when there is one.
QString withReason(const QString& message, const QString& why)
{
    return why.isEmpty() ? message : message + u'\n' + why;
}

// The record files of a day's two archives.
constexpr const char16_t* kRecordFiles[] = {u"qdr_den1.rx2", u"qdr_den2.rx2", u"qdr_uma.rx2", u"QDR_ODS.rx2"};

// Removes the record files an earlier import left in the work folder (names without regard
// to case), so that a member the new archives lack is reported missing instead of being read
// from the day before. False with the reason when one cannot be removed.
bool removeRecordFiles(QString* why)
{
    const QDir folder(workFolder());
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const bool record = std::any_of(std::begin(kRecordFiles), std::end(kRecordFiles), [&](const char16_t* name) {
            return entry.compare(QStringView(name), Qt::CaseInsensitive) == 0;
        });
        if (!record)
            continue;
        const QString path = folder.filePath(entry);
        const QFileInfo info(path);
        QFile file(path);
        if (info.isDir() && !info.isSymLink()) {
            *why = u"作業フォルダの「"_s + QDir::toNativeSeparators(path) + u"」はフォルダなので、展開したファイルを置けません"_s;
            return false;
        }
        if (!file.remove()) {
            *why = u"作業フォルダの前回のファイル「"_s + QDir::toNativeSeparators(path) + u"」を削除できません（"_s
                + file.errorString() + u"）"_s;
            return false;
        }
    }
    return true;
}

QString outcomeText(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::Missing:
        return u"見つかりません"_s;
    case ImportOutcome::Empty:
        return u"空です"_s;
    case ImportOutcome::Stopped:
        return u"途中のレコードで読込みを止めました"_s;
    case ImportOutcome::Imported:
        break;
    }
    return u"読み込みました"_s;
}

} // namespace

QStringList ListRaceArchives()
{
    QDir folder(archiveFolder());
    folder.setNameFilters({u"hb*.LZH"_s});
    folder.setFilter(QDir::Files);
    QStringList names = folder.entryList(); // name filters ignore case, as on the data's platform
    // The names differ only in their date, so descending order puts the newest day first.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

QString RaceArchiveFolder()
{
    return QDir::toNativeSeparators(gAppPath + QString::fromUtf16(kArchiveFolder));
}

QDate RaceArchiveDate(const QString& raceArchive)
{
    // hbYYMMDD: the data starts in 2002, so the two digits of the year are this century's.
    bool read = false;
    const int digits = raceArchive.mid(2, 6).toInt(&read);
    if (!read || raceArchive.mid(2, 6).size() != 6)
        return {};
    return QDate(2000 + digits / 10000, digits / 100 % 100, digits % 100);
}

QStringList RaceArchiveVenues(const QString& raceArchive)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !ExtractArchive(archiveFolder() + archiveFile(raceArchive), folder.path()))
        return {};
    // The race file's records begin with the race code, whose first two digits are the venue.
    const QStringList names = QDir(folder.path()).entryList({u"qdr_den1.rx2"_s}, QDir::Files);
    if (names.isEmpty())
        return {};
    QFile races(folder.filePath(names.first()));
    if (!races.open(QIODevice::ReadOnly))
        return {};
    QStringList venues;
    for (qint64 at = 0; at + kDen1RecordSize <= races.size(); at += kDen1RecordSize) {
        races.seek(at);
        const QString code = QString::fromLatin1(races.read(2));
        const QString venue = GetCodeName(u"BASYO"_s, code).trimmed();
        if (!venue.isEmpty() && !venues.contains(venue))
            venues << venue;
    }
    return venues;
}

QString RaceArchiveSummary(const QString& raceArchive)
{
    const QDate date = RaceArchiveDate(raceArchive);
    const QString day = date.isValid() ? QString::number(date.year()) + u'年' + QString::number(date.month()) + u'月'
                                             + QString::number(date.day()) + u"日（"_s
                                             + QLocale(QLocale::Japanese).dayName(date.dayOfWeek(), QLocale::NarrowFormat)
                                             + u'）'
                                       : QString();
    const QStringList venues = RaceArchiveVenues(raceArchive);
    const QString held = venues.isEmpty() ? u"開催場は読めません"_s : venues.join(u"・"_s);
    return day.isEmpty() ? held : day + u"　"_s + held;
}

QString OddsArchiveName(const QString& raceArchive)
{
    return u"j"_s + raceArchive.mid(2, 10);
}

bool AcceptRaceArchive(const QString& raceArchive)
{
    if (raceArchive.mid(2, 6) < u"020101"_s) {
        ShowMessage(u"選択したデータには対応していません。2002年以降のデータに対応しています。"_s, u"確認"_s,
                    MsgIcon::Information);
        return false;
    }
    const QString odds = OddsArchiveName(raceArchive);
    if (!QFileInfo::exists(archiveFolder() + archiveFile(odds))) {
        ShowMessage(u"「予想オッズファイル("_s + odds + u")」が見つかりません。"_s, u"注意"_s, MsgIcon::Critical);
        return false;
    }
    return true;
}

DayImportResult ImportDay(const QString& raceArchive, ImportProgress& progress, QStringList* incompleteFiles)
{
    progress.processEvents();
    // Ready for the recording by the time the day is read; if the import fails, leaving this
    // function waits for it and closes the file again.
    auto history = StartOpeningHistory();
    QString why;
    if (!removeRecordFiles(&why) || CallUnlha(extractionCommand(archiveFile(raceArchive)), &why) != kUnlhaOk) {
        ShowMessage(withReason(u"ファイルの解凍に失敗しました。"_s, why), u"確認"_s, MsgIcon::Information);
        return DayImportResult::Failed;
    }
    if (CallUnlha(extractionCommand(archiveFile(OddsArchiveName(raceArchive))), &why) != kUnlhaOk) {
        ShowMessage(withReason(u"オッズファイルの解凍に失敗しました。"_s, why), u"確認メッセージ"_s,
                    MsgIcon::Information);
        return DayImportResult::Failed;
    }

    // A day whose recording failed or was cut off is still the working database's: it goes into
    // the history before the new day replaces it.
    try {
        auto store = history.get();
        RecordMissingDay(*store);
        history = std::async(std::launch::deferred, [s = std::move(store)]() mutable { return std::move(s); });
    } catch (const db::Error&) {
        // Told when the new day is recorded, which opens the history again.
        history = {};
    }

    QStringList incomplete;
    const auto note = [&incomplete](const char16_t* fileName, ImportOutcome outcome) {
        if (outcome != ImportOutcome::Imported)
            incomplete << QString::fromUtf16(fileName) + u"（"_s + outcomeText(outcome) + u"）"_s;
    };

    QString step = u"オッズの消去"_s;
    try {
        // The day goes in as one transaction: the odds emptied, the four files read and the
        // ranking built are committed together. Until then every window and command reads the
        // previous day, and a failure or a kill at any moment (rolled back from the journal at
        // the next open) leaves it whole; never a day whose figures are not yet worked out.
        db::Transaction day(*gDb);
        import_detail::emptyTables(*gDb, {u"K_odds", u"K_odds3Uma", u"K_oddsUma", u"K_oddsUmaYoso", u"K_oddsUmaTan"});

        progress.processEvents();
        step = u"出馬表の読込み"_s;
        progress.setStatus(u"出馬表　読込み中！！"_s);
        progress.processEvents();
        note(u"qdr_den1.rx2", LoadDen1File(progress));
        note(u"qdr_den2.rx2", LoadDen2File(progress));

        step = u"競走馬の読込み"_s;
        progress.setStatus(u"競走馬　読込み中！！"_s);
        progress.processEvents();
        note(u"qdr_uma.rx2", LoadUmaFile(progress));

        step = u"予想オッズの読込みとランキング作成"_s;
        progress.setStatus(u"予想オッズ　読込み中！！"_s);
        progress.processEvents();
        note(u"QDR_ODS.rx2", LoadOddsFile(progress));
        // Before the commit, so that no moment leaves a committed day without the mark.
        MarkDayPending();
        day.commit();
    } catch (const db::Error& e) {
        ShowMessage(step + u"に失敗しました。読込みを中止しました。データベースは読込みの前のままです。\n"_s
                        + e.message(),
                    u"エラー"_s, MsgIcon::Critical);
        return DayImportResult::Failed;
    }
    gNeedReload = true;

    // The day's suggestions go into the history; a failure there is reported but does not undo
    // the import, and the day is recorded at the next start or import.
    progress.beginStep(u"成績・収支に記録中"_s);
    const bool recorded = RecordImportedDay(std::move(history));

    // Compaction comes last: it only gives back the room the previous day took, and the
    // journal it writes through leaves the new day as it is should it fail.
    progress.beginStep(u"データベース最適化中"_s);
    progress.processEvents();
    try {
        CompactDb();
    } catch (const db::Error& e) {
        ShowMessage(u"開催日のデータは読み込みました。\n"_s + e.message(), u"注意"_s, MsgIcon::Warning);
    }
    progress.processEvents();
    if (incompleteFiles)
        *incompleteFiles = incomplete;
    if (!recorded)
        return DayImportResult::Unrecorded;
    return incomplete.isEmpty() ? DayImportResult::Imported : DayImportResult::Incomplete;
}

int DayImportExitCode(DayImportResult result)
{
    switch (result) {
    case DayImportResult::Imported:
        return 0;
    case DayImportResult::Incomplete:
    case DayImportResult::Unrecorded:
        return 3;
    case DayImportResult::Failed:
        break;
    }
    return 1;
}

} // namespace rfpro
