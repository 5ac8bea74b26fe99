// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakeservice.h"

#include "core/settings.h"
#include "db/database.h"
#include "import/cp932.h"
#include "sampleday/season.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace rfpro::test {

namespace {

QString Selector(int rno)
{
    // Races 10 and up take one letter: 10 gives a and 12 gives c, so the selector stays one
    // character.
    return rno >= 10 ? QString(QChar(u'a' + rno - 10)) : QString::number(rno);
}

QString Yen(int amount)
{
    // The C locale groups thousands with commas, so 1234 becomes 1,234円.
    return QLocale::c().toString(amount) + u"円"_s;
}

bool Scratched(const FakeRunner& runner)
{
    // A runner whose odds text is 取消 does not start; the results and the odds page treat it on
    // that text alone.
    return runner.odds == u"取消";
}

QString Head(const QString& title)
{
    // Declares Shift_JIS because the page bodies are sent through ShiftJis.
    return u"<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"><TITLE>"_s + title
        + u"</TITLE></HEAD>\n<BODY>\n"_s;
}

// A row of cells on one line, closed by "</TABLE>" (a line of its own once the page is cleaned).
QString TableLine(const QStringList& cells)
{
    QString line = u"<TABLE><TR>"_s;
    for (const QString& cell : cells)
        line += u"<TD>"_s + cell + u"</TD>"_s;
    return line + u"</TR></TABLE>"_s;
}

QString Image(const QString& label)
{
    return u"<IMG SRC=\"bet.gif\" ALT=\""_s + label + u"\">"_s;
}

QStringList Entries(const QList<FakeEntry>& entries)
{
    // Alternates combination and payout cells, one pair per entry.
    QStringList cells;
    for (const FakeEntry& e : entries)
        cells << e.combination << Yen(e.payout);
    return cells;
}

QString Pair(int a, int b, const QString& separator = u"－"_s)
{
    // Pair(3, 12) gives 3－12; the ordered bets pass → instead.
    return QString::number(a) + separator + QString::number(b);
}

// The openssl tool, run with arguments in a folder; throws with its output when it fails.
void OpenSsl(const QString& folder, const QStringList& arguments)
{
    // Merged channels put stderr into readAll, so the thrown message carries the tool's own error
    // text. The wait is limited to 30 seconds.
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        throw std::runtime_error(("openssl " + arguments.join(u' ').toStdString() + ": "
                                  + openssl.readAll().toStdString() + openssl.errorString().toStdString()));
    }
}

} // namespace

FakeRace& FakeVenue::race(int rno)
{
    // First race with that number; an unknown number throws std::out_of_range.
    for (FakeRace& r : races) {
        if (r.rno == rno)
            return r;
    }
    throw std::out_of_range("no such race");
}

FakeVenue& FakeDay::venue(const QString& name)
{
    for (FakeVenue& v : venues) {
        if (v.name == name)
            return v;
    }
    throw std::out_of_range("no such venue");
}

QString FakeRequest::param(const QString& name) const
{
    // Returns the first value for the name, and an empty string when the name is missing, so a
    // missing parameter and an empty one read the same.
    for (const auto& [key, value] : params) {
        if (key == name)
            return value;
    }
    return {};
}

// Generates results from the odds alone: the non-starters are dropped, and the rest finish in
// ascending order of their odds. Every pool is cleared first, so a call replaces earlier results.
void MakeResults(FakeRace& race)
{
    QList<FakeRunner> field;
    for (const FakeRunner& r : race.runners) {
        if (!Scratched(r))
            field << r;
    }
    // Stable sort, so runners with equal odds keep their runner-list order.
    std::stable_sort(field.begin(), field.end(),
                     [](const FakeRunner& a, const FakeRunner& b) { return a.odds.toDouble() < b.odds.toDouble(); });
    race.win.clear();
    race.place.clear();
    race.bracket.clear();
    race.wide.clear();
    race.quinella.clear();
    race.exacta.clear();
    race.trio.clear();
    race.trifecta.clear();
    // With fewer than three starters, every pool stays empty.
    if (field.size() < 3)
        return;
    const FakeRunner& a = field[0];
    const FakeRunner& b = field[1];
    const FakeRunner& c = field[2];
    // Odds × 10, cut to an integer, then × 10: odds 2.57 gives 25, so 250 yen. The result is never
    // below 110.
    const auto amount = [](double odds) { return std::max(110, int(odds * 10) * 10); };
    race.win << FakeEntry{QString::number(a.umaban), amount(a.odds.toDouble())};
    // 8 or more starters pay three places, 5 to 7 pay two, and fewer pay none; the bracket needs 9
    // or more.
    const int places = field.size() >= 8 ? 3 : (field.size() >= 5 ? 2 : 0);
    for (int p = 0; p < places; ++p)
        race.place << FakeEntry{QString::number(field[p].umaban), amount(field[p].odds.toDouble() / 3)};
    if (field.size() >= 9) {
        race.bracket << FakeEntry{Pair(std::min(a.waku, b.waku), std::max(a.waku, b.waku)),
                                  300 + 170 * (a.waku + b.waku)};
    }
    const auto sorted = [](int x, int y) { return Pair(std::min(x, y), std::max(x, y)); };
    race.wide << FakeEntry{sorted(a.umaban, b.umaban), 200 + 30 * (a.umaban + b.umaban)}
              << FakeEntry{sorted(a.umaban, c.umaban), 300 + 30 * (a.umaban + c.umaban)}
              << FakeEntry{sorted(b.umaban, c.umaban), 400 + 30 * (b.umaban + c.umaban)};
    // Example for horses 3 and 5: the quinella pays 600 + 70 × 15 = 1650, the exacta 3330, the
    // trio 5020 and the trifecta 29820.
    const int quinella = 600 + 70 * a.umaban * b.umaban;
    race.quinella << FakeEntry{sorted(a.umaban, b.umaban), quinella};
    race.exacta << FakeEntry{Pair(a.umaban, b.umaban, u"→"_s), 2 * quinella + 30};
    QList<int> three{a.umaban, b.umaban, c.umaban};
    std::sort(three.begin(), three.end());
    race.trio << FakeEntry{Pair(three[0], three[1]) + u"－"_s + QString::number(three[2]), 3 * quinella + 70};
    race.trifecta << FakeEntry{Pair(a.umaban, b.umaban, u"→"_s) + u"→"_s + QString::number(c.umaban),
                               18 * quinella + 120};
}

// Same pools as MakeResults, but the finishing order is given, and payouts come from the runners'
// odds. Numbers that are missing or scratched are skipped, so the starters after them move up.
void MakeResultsInOrder(FakeRace& race, const QList<int>& order)
{
    QList<FakeRunner> field;
    for (int umaban : order) {
        for (const FakeRunner& r : race.runners) {
            if (r.umaban == umaban && !Scratched(r))
                field << r;
        }
    }
    for (QList<FakeEntry>* list : {&race.win, &race.place, &race.bracket, &race.wide, &race.quinella, &race.exacta,
                                   &race.trio, &race.trifecta})
        list->clear();
    if (field.size() < 3)
        return;
    // A pool pays about what its odds promise: the win odds of the horses in the combination
    // multiplied, scaled by how many combinations the bet type has; never less than 110 yen.
    const auto odds = [&](int i) { return std::max(1.1, field[i].odds.toDouble()); };
    // Cuts to tens with a 110 floor: 345.6 gives 340.
    const auto yen = [](double amount) { return std::max(110, int(amount / 10) * 10); };
    const int n = int(field.size());
    const FakeRunner& a = field[0];
    const FakeRunner& b = field[1];
    const FakeRunner& c = field[2];
    const auto sorted = [](int x, int y) { return Pair(std::min(x, y), std::max(x, y)); };
    race.win << FakeEntry{QString::number(a.umaban), yen(100 * odds(0))};
    const int places = n >= 8 ? 3 : (n >= 5 ? 2 : 0);
    for (int p = 0; p < places; ++p)
        race.place << FakeEntry{QString::number(field[p].umaban), yen(100 + 100 * (odds(p) - 1) / 4)};
    if (n >= 9) {
        race.bracket << FakeEntry{Pair(std::min(a.waku, b.waku), std::max(a.waku, b.waku)),
                                  yen(30 * odds(0) * odds(1))};
    }
    race.wide << FakeEntry{sorted(a.umaban, b.umaban), yen(12 * odds(0) * odds(1))}
              << FakeEntry{sorted(a.umaban, c.umaban), yen(12 * odds(0) * odds(2))}
              << FakeEntry{sorted(b.umaban, c.umaban), yen(12 * odds(1) * odds(2))};
    // With odds 2.0 and 5.0 the quinella pays 40 × 10 = 400, and the exacta 750.
    race.quinella << FakeEntry{sorted(a.umaban, b.umaban), yen(40 * odds(0) * odds(1))};
    race.exacta << FakeEntry{Pair(a.umaban, b.umaban, u"→"_s), yen(75 * odds(0) * odds(1))};
    QList<int> three{a.umaban, b.umaban, c.umaban};
    std::sort(three.begin(), three.end());
    race.trio << FakeEntry{Pair(three[0], three[1]) + u"－"_s + QString::number(three[2]),
                           yen(14 * odds(0) * odds(1) * odds(2))};
    race.trifecta << FakeEntry{Pair(a.umaban, b.umaban, u"→"_s) + u"→"_s + QString::number(c.umaban),
                               yen(70 * odds(0) * odds(1) * odds(2))};
}

FakeDay FakeDayFromStore(db::Database& db)
{
    FakeDay day;
    // Takes the first date row, if there is one; otherwise the date stays empty.
    db::Snapshot date = db.snapshot(u"SELECT kaisaibi FROM T_kaisaibiM"_s);
    if (!date.eof())
        day.date = date.field(0).toString();
    int venueIndex = 0;
    for (db::Snapshot venues = db.snapshot(u"SELECT kaisaiti, kai FROM T_kaisaiti ORDER BY kno"_s); !venues.eof();
         venues.moveNext(), ++venueIndex) {
        FakeVenue venue{venues.field(0).toString(), venues.field(1).toString(), {}};
        db::Snapshot races =
            db.snapshot(u"SELECT RACECD, RACE FROM W_DEN1 WHERE basyo = ? ORDER BY RACECD"_s, {venue.name});
        for (; !races.eof(); races.moveNext()) {
            FakeRace race;
            // The race number comes from the RACE text; race.code keeps the full code, which
            // ApplySeasonResults uses as its key.
            race.rno = races.field(1).toString().toInt();
            race.code = races.field(0).toString();
            db::Snapshot runners = db.snapshot(
                u"SELECT umaban, WAKBAN, KBAMEI FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"_s, {races.field(0)});
            for (; !runners.eof(); runners.moveNext()) {
                FakeRunner runner;
                runner.umaban = runners.field(0).toInt();
                runner.waku = runners.field(1).toString().toInt();
                runner.name = runners.field(2).toString().trimmed();
                // A blank name is replaced by ホース plus the horse number, so the odds page always
                // shows a name.
                if (runner.name.isEmpty())
                    runner.name = u"ホース"_s + QString::number(runner.umaban);
                // Fixed odds from race, horse and venue index, from 1.5 to 91.4: race 1, horse 1
                // at the first venue gives 90, so 10.5. The same store always gives the same day.
                const int spread = (race.rno * 37 + runner.umaban * 53 + venueIndex * 11) % 900;
                runner.odds = QString::number(1.5 + spread / 10.0, 'f', 1);
                race.runners << runner;
            }
            MakeResults(race);
            venue.races << race;
        }
        day.venues << venue;
    }
    return day;
}

void ApplySeasonResults(FakeDay& day, const QHash<QString, sample::SeasonResult>& season)
{
    for (FakeVenue& venue : day.venues) {
        for (FakeRace& race : venue.races) {
            const auto result = season.constFind(race.code);
            if (result == season.constEnd())
                continue;
            for (FakeRunner& runner : race.runners) {
                // Season odds are in tenths (35 becomes 3.5), indexed by the horse number clamped
                // to 0..18. Zero or less keeps the generated odds.
                const int odds = result->winOdds[std::size_t(std::clamp(runner.umaban, 0, 18))];
                if (odds > 0)
                    runner.odds = QString::number(odds / 10.0, 'f', 1);
            }
            // A race with a season result finishes in the season's order, paying from the odds
            // just set.
            MakeResultsInOrder(race, result->order);
        }
    }
}

void MakeTripleDeadHeat(FakeRace& race, const QList<int>& order)
{
    // Runs the ordinary results first: the bracket and trio are not cleared below, so they keep
    // the single-finish payouts.
    MakeResultsInOrder(race, order);
    QList<FakeRunner> first;
    // The first three starters in the given order are the three horses that tie.
    for (int umaban : order) {
        for (const FakeRunner& r : race.runners) {
            if (r.umaban == umaban && !Scratched(r) && first.size() < 3)
                first << r;
        }
    }
    if (first.size() < 3)
        return;
    // Each pool is shared by the winning combinations: each pays about its own share.
    const auto yen = [](double amount) { return std::max(110, int(amount / 10) * 10); };
    const auto odds = [&](int i) { return std::max(1.1, first[i].odds.toDouble()); };
    const auto sorted = [](int x, int y) { return Pair(std::min(x, y), std::max(x, y)); };
    race.win.clear();
    race.place.clear();
    race.wide.clear();
    race.quinella.clear();
    race.exacta.clear();
    race.trifecta.clear();
    for (int i = 0; i < 3; ++i) {
        // The win pool is shared three ways, hence 100 × odds / 3; place pays a sixth of the
        // profit on top of 100.
        race.win << FakeEntry{QString::number(first[i].umaban), yen(100 * odds(i) / 3)};
        race.place << FakeEntry{QString::number(first[i].umaban), yen(100 + 100 * (odds(i) - 1) / 6)};
    }
    for (int i = 0; i < 3; ++i) {
        // Three unordered pairs for wide and quinella.
        for (int j = i + 1; j < 3; ++j) {
            race.wide << FakeEntry{sorted(first[i].umaban, first[j].umaban), yen(8 * odds(i) * odds(j))};
            race.quinella << FakeEntry{sorted(first[i].umaban, first[j].umaban), yen(15 * odds(i) * odds(j))};
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (j == i)
                continue;
            // k is the index left over: i = 2 and j = 0 give k = 1. The six orderings give six
            // exacta and six trifecta entries.
            const int k = 3 - i - j;
            race.exacta << FakeEntry{Pair(first[i].umaban, first[j].umaban, u"→"_s), yen(25 * odds(i) * odds(j))};
            race.trifecta << FakeEntry{Pair(first[i].umaban, first[j].umaban, u"→"_s) + u"→"_s
                                           + QString::number(first[k].umaban),
                                       yen(12 * odds(i) * odds(j) * odds(k))};
        }
    }
}

void ApplyDemonstrationEvents(FakeDay& day, const QHash<QString, sample::SeasonResult>& season)
{
    // The season's order when the race has one. Otherwise the place winners come first, then every
    // other runner in list order; with under five starters there are no places, so the order is
    // just the runner list.
    const auto orderOf = [&](const FakeRace& race) {
        const auto result = season.constFind(race.code);
        if (result != season.constEnd())
            return result->order;
        // The order the results give: the place list, then the other runners.
        QList<int> order;
        for (const FakeEntry& e : race.place)
            order << e.combination.toInt();
        for (const FakeRunner& r : race.runners) {
            if (!order.contains(r.umaban))
                order << r.umaban;
        }
        return order;
    };
    const bool firstDay = day.date == u"20020105";
    for (FakeVenue& venue : day.venues) {
        for (FakeRace& race : venue.races) {
            const QList<int> order = orderOf(race);
            // Race 8 of any day scratches the last-listed runner outside the first three and
            // rebuilds the results without it. The order is kept, so the scratched number is
            // simply skipped.
            if (race.rno == 8 && race.runners.size() >= 8) {
                // The runner with the highest number outside the first three does not start.
                for (qsizetype i = race.runners.size() - 1; i >= 0; --i) {
                    if (!order.mid(0, 3).contains(race.runners[i].umaban)) {
                        race.runners[i].odds = u"取消"_s;
                        break;
                    }
                }
                MakeResultsInOrder(race, order);
            }
            // The other events happen only on the day dated 20020105.
            if (!firstDay)
                continue;
            if (venue.name == u"中山" && race.rno == 6)
                race.listed = false;
            if (venue.name == u"京都" && race.rno == 3)
                MakeTripleDeadHeat(race, order);
            if (venue.name == u"小倉" && race.rno == 2) {
                // With both lists empty, the payout page prints 発売なし for place and bracket.
                race.place.clear();
                race.bracket.clear();
            }
        }
    }
}

QHash<QString, sample::SeasonResult> SampleSeasonResults()
{
    QHash<QString, sample::SeasonResult> results;
    // Maps each race code to its result across the whole sample season. insert replaces, so a code
    // seen twice keeps its later result.
    for (const sample::SeasonDay& day : sample::MakeSeason({}, sample::kMaxSeasonDays)) {
        for (const sample::SeasonResult& result : day.results)
            results.insert(result.raceCode, result);
    }
    return results;
}

QString FakeLoginPage(const QString& wValue, bool withMarker)
{
    // The form carries g = Mnu03 and, only when asked for, the hidden w value the later requests
    // must echo.
    QString page = Head(u"IPAT情報サービス"_s) + u"<FORM action=\"/p/s\" method=\"post\">"_s
        + u"<INPUT type=\"hidden\" name=\"g\" value=\"Mnu03\">"_s;
    if (withMarker)
        page += u"<INPUT type=\"hidden\" name=\"w\" value=\""_s + wValue + u"\">"_s;
    return page + u"<P>メニューを選んでください。</P></FORM></BODY></HTML>\n"_s;
}

QString FakeErrorPage(const QString& marker)
{
    // The internal-error marker gets a plain English 500 page; any other marker becomes the title
    // and first paragraph of a Japanese page.
    if (marker == u"Internal Server Error") {
        return u"<HTML><HEAD><TITLE>500 Internal Server Error</TITLE></HEAD><BODY><H1>Internal Server Error</H1>"
               "<P>The server encountered an internal error.</P></BODY></HTML>\n"_s;
    }
    return Head(marker) + u"<P>"_s + marker + u"</P><P>もう一度やり直してください。</P></BODY></HTML>\n"_s;
}

QString FakeOddsPage(const FakeVenue& venue, const FakeRace& race)
{
    QString page = Head(u"単勝・複勝オッズ"_s);
    // The heading says 確定 for final odds, and otherwise gives a fixed time.
    page += u"<P>"_s + venue.name + QString::number(race.rno) + u"R　単勝・複勝オッズ"_s
        + (race.oddsFinal ? u"（確定）"_s : u"（10時05分現在）"_s) + u"</P>\n"_s;
    if (race.noWinBetting)
        return page + u"<P>このレースでは単勝・複勝の発売を行いません。</P></BODY></HTML>\n"_s;
    // The count includes scratched runners, as it is the size of the runner list.
    page += u"<P>出走頭数："_s + QString::number(race.runners.size()) + u"頭</P>\n"_s;
    page += u"<TABLE border=\"1\"><TR><TH>馬番</TH><TH>馬名</TH><TH>単勝</TH><TH colspan=\"3\">複勝</TH></TR>\n"_s;
    for (const FakeRunner& r : race.runners) {
        // Each runner: the line break, horse number, name, win odds, and the place range in three cells.
        const double odds = r.odds.toDouble();
        // The place range runs from odds / 4 (at least 1.0) to odds / 2.5 (at least 1.1): 10.0
        // gives 2.5 to 4.0. A scratched runner shows 取消 in all three cells.
        const QString low = Scratched(r) ? r.odds : QString::number(std::max(1.0, odds / 4), 'f', 1);
        const QString high = Scratched(r) ? r.odds : QString::number(std::max(1.1, odds / 2.5), 'f', 1);
        page += u"<TR><TD align=\"right\">"_s + QString::number(r.umaban) + u"</TD><TD>"_s + r.name + u"</TD><TD>"_s
            + r.odds + u"</TD><TD>"_s + low + u"</TD><TD>-</TD><TD>"_s + high + u"</TD></TR>\n"_s;
    }
    return page + u"</TABLE></BODY></HTML>\n"_s;
}

QString FakePayoutPage(const FakeDay& day, const FakeVenue& venue)
{
    // After "</TABLE>" becomes a line break, every table is one line: four lines of head, then
    // per race its header line and ten bet lines.
    QString page = Head(u"払戻金"_s);
    // 20020105 becomes 2002年1月5日; the month and day lose their leading zeros through toInt.
    const QString date = day.date.mid(0, 4) + u"年"_s + QString::number(day.date.mid(4, 2).toInt()) + u"月"_s
        + QString::number(day.date.mid(6, 2).toInt()) + u"日"_s;
    page += TableLine({date, venue.name});
    page += TableLine({u"払戻金一覧"_s});
    for (const FakeRace& race : venue.races) {
        if (!race.listed)
            continue;
        page += TableLine({QString::number(race.rno) + u"R"_s, u"確定"_s});
        page += TableLine(QStringList{u"天候"_s, u"晴&nbsp;"_s, u"馬場"_s, u"良"_s, u"単勝"_s} + Entries(race.win));
        page += TableLine(QStringList{Image(u"複勝"_s)}
                          + (race.place.isEmpty() ? QStringList{u"発売なし"_s} : Entries(race.place)));
        page += TableLine(QStringList{Image(u"枠連"_s)}
                          + (race.bracket.isEmpty() ? QStringList{u"発売なし"_s} : Entries(race.bracket)));
        page += TableLine(QStringList{Image(u"ワイド"_s)} + Entries(race.wide));
        // A header line between the wide and quinella lines.
        page += TableLine({u"&nbsp;"_s, u"組番"_s});
        page += TableLine(QStringList{u"馬連"_s, u"組番"_s, u"払戻金"_s, u"人気"_s} + Entries(race.quinella));
        page += TableLine(QStringList{Image(u"馬単"_s)} + Entries(race.exacta));
        page += TableLine(QStringList{Image(u"３連複"_s)} + Entries(race.trio));
        page += TableLine(QStringList{Image(u"３連単"_s)} + Entries(race.trifecta));
        page += TableLine({u"<HR>"_s});
    }
    return page + u"\n</BODY></HTML>\n"_s;
}

QByteArray ShiftJis(const QString& text)
{
    // The pages are written in CP932, the Shift_JIS form the pages declare.
    return EncodeCp932(text);
}

const FakeCertificates* TestCertificates(const QString& host, QString* error)
{
    // These statics are shared by every call in the process: one temporary folder, one certificate
    // set per host, and the first failure.
    static QTemporaryDir folder;
    static std::map<QString, FakeCertificates> made;
    static QString failure;
    // After one failure, every later call returns the same error without trying again.
    if (!failure.isEmpty()) {
        *error = failure;
        return nullptr;
    }
    // A known host gets the same files again. std::map nodes do not move, so the pointers returned
    // stay valid.
    if (auto found = made.find(host); found != made.end())
        return &found->second;
    try {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
            throw std::runtime_error("the openssl tool is not installed (Debian package openssl)");
        const QString dir = folder.path();
        const QStringList ec{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s};
        // The CA is made only before the first server certificate, so every host is signed by the
        // same ca.pem.
        if (made.empty()) {
            OpenSsl(dir, QStringList{u"req"_s, u"-x509"_s} + ec
                             + QStringList{u"-keyout"_s, u"ca.key"_s, u"-out"_s, u"ca.pem"_s, u"-days"_s, u"2"_s,
                                           u"-subj"_s, u"/CN=rfpro test CA"_s, u"-addext"_s,
                                           u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                                           u"keyUsage=critical,keyCertSign,cRLSign"_s});
        }
        // Files are named server0, server1 and so on, from the number of hosts already made.
        const QString name = u"server"_s + QString::number(made.size());
        QFile ext(dir + u'/' + name + u".ext"_s);
        if (!ext.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the certificate extensions");
        // A host that parses as an address goes into subjectAltName as IP, any other as DNS.
        const bool address = !QHostAddress(host).isNull();
        ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
                  "subjectAltName=" + QByteArray(address ? "IP:" : "DNS:") + host.toLatin1() + "\n");
        ext.close();
        OpenSsl(dir, QStringList{u"req"_s, u"-new"_s} + ec
                         + QStringList{u"-keyout"_s, name + u".key"_s, u"-out"_s, name + u".csr"_s, u"-subj"_s,
                                       u"/CN="_s + host});
        OpenSsl(dir, {u"x509"_s, u"-req"_s, u"-in"_s, name + u".csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s,
                      u"ca.key"_s, u"-CAcreateserial"_s, u"-out"_s, name + u".pem"_s, u"-days"_s, u"2"_s,
                      u"-extfile"_s, name + u".ext"_s});
        FakeCertificates certificates{dir + u"/ca.pem"_s, dir + u'/' + name + u".pem"_s, dir + u'/' + name + u".key"_s};
        return &made.emplace(host, certificates).first->second;
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
        *error = failure;
        return nullptr;
    }
}

FakeService::FakeService(FakeDay day, QObject* parent)
    : QObject(parent)
    , m_day(std::move(day))
{
}

FakeService::~FakeService()
{
    // The server takes its sockets with it, and their clean-up reads the buffers.
    m_server.reset();
}

bool FakeService::start(QString* error, quint16 port, const QString& certificateHost)
{
    // Each failure path writes the reason to error and returns false.
    m_certificates = TestCertificates(certificateHost, error);
    if (!m_certificates)
        return false;
    QFile keyFile(m_certificates->keyFile);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + m_certificates->keyFile;
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(QSslCertificate::fromPath(m_certificates->certFile));
    // The key is read as an EC key, matching the prime256v1 keys TestCertificates makes.
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    // Clients are not asked for certificates; only the server presents one.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = std::make_unique<QSslServer>();
    m_server->setSslConfiguration(config);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeService::accept);
    // Listens on localhost only; port 0 lets the system choose, which port() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

quint16 FakeService::port() const
{
    // 0 until start has created the server.
    return m_server ? m_server->serverPort() : 0;
}

QString FakeService::host() const
{
    return u"127.0.0.1:"_s + QString::number(port());
}

void FakeService::configureClient() const
{
    // Points the client's settings at this server and at caFile(), so that it connects here.
    WriteSetting(u"Service"_s, u"Host"_s, host());
    WriteSetting(u"Service"_s, u"CaFile"_s, caFile());
}

void FakeService::setResponse(const QString& g, const QString& s, const FakeResponse& response)
{
    // Keyed by g and s. respond checks these first, before stopped and before any login check.
    m_responses.insert(g + u'|' + s, response);
}

QStringList FakeService::sent(const QString& g) const
{
    // The s values of recorded requests with that g, in the order they arrived.
    QStringList s;
    for (const FakeRequest& request : m_requests) {
        if (request.param(u"g"_s) == g)
            s << request.param(u"s"_s);
    }
    return s;
}

void FakeService::accept()
{
    while (m_server->hasPendingConnections()) {
        // A connection that is not a QSslSocket is skipped.
        auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Each socket reads on readyRead, is deleted once disconnected, and drops its buffer when
        // destroyed.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        // Reads once at once, in case data arrived before the connection was taken.
        read(socket);
    }
}

void FakeService::read(QSslSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Waits until the blank line ending the head has arrived.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(headEnd).split('\n')) {
        // The header name matches in any case; without one the length is 0, and the request is
        // taken as soon as the head ends.
        if (line.trimmed().toLower().startsWith("content-length:"))
            length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    // Returns until the whole body is buffered; later readyRead calls resume from the same buffer.
    if (buffer.size() < headEnd + 4 + length)
        return;
    FakeRequest request;
    request.body = buffer.mid(headEnd + 4, length);
    // The buffer is cleared, so bytes past the stated length are dropped; each connection serves
    // one request and then closes.
    buffer.clear();
    for (const QByteArray& pair : request.body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A pair without '=' gets an empty value. Names and values are percent-decoded.
        request.params << qMakePair(QUrl::fromPercentEncoding(pair.left(eq < 0 ? pair.size() : eq)),
                                    eq < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    m_requests << request;
    const FakeResponse response = respond(request);
    const auto send = [socket, response] {
        // Any status not listed here gets the reason text Status.
        static const QMap<int, QByteArray> reasons{{200, "OK"}, {404, "Not Found"}, {500, "Internal Server Error"},
                                                   {503, "Service Unavailable"}};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
            + reasons.value(response.status, "Status") + "\r\nContent-Type: " + response.contentType
            + "\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + response.body);
        socket->disconnectFromHost();
    };
    // A delay of 0 replies at once, a positive delay replies later on a timer tied to the socket,
    // and a negative delay never replies.
    if (response.delayMs == 0)
        send();
    else if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, send);
}

FakeResponse FakeService::respond(const FakeRequest& request)
{
    const QString g = request.param(u"g"_s);
    const QString s = request.param(u"s"_s);
    if (auto found = m_responses.constFind(g + u'|' + s); found != m_responses.constEnd())
        return *found;
    const auto page = [](const QString& text) { return FakeResponse{200, ShiftJis(text)}; };
    // Once stopped, every request without a set response gets a Latin-1 500 page.
    if (stopped)
        return FakeResponse{500, FakeErrorPage(u"Internal Server Error"_s).toLatin1(), "text/html"};

    // A login or payout request first reloads the day, so a test can change the data between
    // requests.
    if (reload && (g == u"Mnu02" || g == u"Har01"))
        m_day = reload();
    if (g == u"Mnu02") {
        const QString id = request.param(u"i"_s);
        if (loginPage == LoginPage::Unavailable)
            return page(FakeErrorPage(u"接続エラー"_s));
        // Login needs exactly two parameters and a non-empty i; i must also equal inetId when
        // inetId is set.
        if (request.params.size() != 2 || id.isEmpty() || (!inetId.isEmpty() && id != inetId))
            return page(FakeErrorPage(u"認証エラー"_s));
        if (loginPage == LoginPage::NoMarker)
            return page(FakeLoginPage(QString(), false));
        // EmptyMarker still sends the hidden w field, but with no value.
        return page(FakeLoginPage(loginPage == LoginPage::EmptyMarker ? QString() : wValue));
    }
    // Every other request needs exactly four parameters and must echo a non-empty wValue.
    if (request.params.size() != 4 || request.param(u"w"_s) != wValue || wValue.isEmpty())
        return page(FakeErrorPage(u"認証エラー"_s));
    const QString j = request.param(u"j"_s);
    for (const FakeVenue& venue : m_day.venues) {
        // Odds requests give j as the venue's kai plus Ota01, and s as kai, race selector and 0:
        // with kai 05, race 12 is 05c0.
        if (g == u"Ota01" && j == venue.kai + u"Ota01") {
            for (const FakeRace& race : venue.races) {
                if (s == venue.kai + Selector(race.rno) + u'0')
                    return page(FakeOddsPage(venue, race));
            }
        }
        // Payout requests give j as kai plus Owi01 and s as kai plus 20; the page covers every
        // listed race at that venue.
        if (g == u"Har01" && j == venue.kai + u"Owi01" && s == venue.kai + u"20")
            return page(FakePayoutPage(m_day, venue));
    }
    // No venue or race matched.
    return page(FakeErrorPage(u"検索エラー"_s));
}

} // namespace rfpro::test
