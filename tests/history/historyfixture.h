// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A working database with hand-made days (races, runners by total, predicted odds) that the
// history records one after the other, and payout rows written column by column, so that every
// figure of a test can be worked out by hand.
//
// The three days of ThreeDays():
//   2002-01-05 中山 races 1 and 2 (pattern 1), 2002-01-06 中山 race 1 (a debut race, pattern 3),
//   2002-01-12 京都 races 1 (no payout row) and 2 (pattern 4, a dead heat for first).
// Every race has 8 runners ranked by total in horse-number order (1 best); two races at a
// venue make every race one of its last four, so each race has all four formations.

#include "db/store.h"
#include "history/historystore.h"
#include "support/appfolder.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rfpro::test {

using namespace Qt::StringLiterals;

struct PlannedRace
{
    QString ymd;
    QString basyo;
    QString venueCode;
    int rno = 1;
    QString raceClass = u"00003"_s;
    int pattern = 1;
    QString start;
    int runners = 8;
};

// Needs RFPRO_SUPPLIED_DB defined by the test program.
class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        OpenDb();
    }
    void TearDown() override
    {
        m_history.reset();
        gDb.reset();
    }

    // The history, opened once: every opening of an encrypted file derives its key anew.
    HistoryStore& history()
    {
        if (!m_history)
            m_history = HistoryStore::open();
        return *m_history;
    }

    // Replaces the working database's day by these races and records it. A runner's total is
    // 100 - its horse number unless `total` says otherwise.
    void recordDay(const std::vector<PlannedRace>& races, const std::function<double(int umaban)>& total = {})
    {
        db::Transaction tx(*gDb); // one write to the disk rather than one per row
        for (const char16_t* table : {u"W_DEN1", u"W_DEN2", u"K_odds", u"T_kaisaiti"})
            gDb->execute(u"DELETE FROM "_s + QString::fromUtf16(table));
        int venues = 0;
        for (const PlannedRace& r : races) {
            const QString code = raceCode(r);
            // The venues as the import numbers them: in the order their first races come.
            if (gDb->snapshot(u"SELECT count(*) FROM T_kaisaiti WHERE kaisaiti = ?"_s, {r.basyo}).field(0).toInt() == 0)
                gDb->execute(u"INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (?, ?, '', ?)"_s,
                             {++venues, r.basyo, code.left(10)});
            gDb->execute(u"INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOKU15, JYOKEN1, TOSU, パターン, HASOU) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                         {code, r.basyo, QString::number(r.rno).rightJustified(2, u'0'), r.ymd.left(4).toInt(),
                          r.ymd.mid(4, 2).toInt(), r.ymd.mid(6, 2).toInt(), QString(u"テスト"_s + QString::number(r.rno)),
                          r.raceClass, r.runners, r.pattern, r.start});
            for (int umaban = 1; umaban <= r.runners; ++umaban) {
                gDb->execute(u"INSERT INTO W_DEN2 (RACECD, umaban, UMACD, KBAMEI, 総合率, WP, WP順位, 人気順位) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                             {code, umaban, QString(u"H"_s + code + QString::number(umaban)), QString(u"ウマ"_s + QString::number(umaban)),
                              total ? total(umaban) : 100.0 - umaban, 50 - umaban, umaban, umaban});
                gDb->execute(u"INSERT INTO K_odds (ymd, basyo, rno, umaban, kaisu, RACECD, odds) "
                             "VALUES (?, ?, ?, ?, 0, ?, ?)"_s,
                             {r.ymd, r.basyo, r.rno, umaban, code, 1.5 * umaban});
            }
        }
        tx.commit();
        history().recordDay();
    }

    static QString raceCode(const PlannedRace& r)
    {
        return r.venueCode + r.ymd.left(4) + u"01"_s + r.ymd.mid(6, 2) + QString::number(r.rno).rightJustified(2, u'0');
    }

    // One payout row; columns not given keep their defaults (0 or empty).
    void payout(const QString& ymd, const QString& basyo, int rno, const std::vector<std::pair<QString, QVariant>>& cols)
    {
        QStringList names{u"ymd"_s, u"basyo"_s, u"rno"_s};
        std::vector<QVariant> values{ymd, basyo, rno};
        QStringList marks{u"?"_s, u"?"_s, u"?"_s};
        for (const auto& [name, value] : cols) {
            names << name;
            values.push_back(value);
            marks << u"?"_s;
        }
        gDb->execute(u"INSERT INTO K_seiseki ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s,
                     values);
        if (m_recordPayouts)
            history().recordResults({resultOf(ymd, basyo, rno, cols)});
    }

    // The result the payout download would record for a page with these entries: the columns'
    // prefix names the bet type, their number the entry.
    static StoredResult resultOf(const QString& ymd, const QString& basyo, int rno,
                                 const std::vector<std::pair<QString, QVariant>>& cols)
    {
        static const struct
        {
            const char16_t* code;
            const char16_t* payout;
            PayoutType type;
        } prefixes[] = {
            {u"tanno", u"tanhaito", PayoutType::Win},   {u"fukno", u"fukhaito", PayoutType::Place},
            {u"wakno", u"wakhaito", PayoutType::Bracket}, {u"widno", u"widhaito", PayoutType::Wide},
            {u"umano", u"umahaito", PayoutType::Quinella}, {u"ut", u"uthaito", PayoutType::Exacta},
            {u"f3", u"f3haito", PayoutType::Trio},      {u"t3", u"t3haito", PayoutType::Trifecta},
        };
        const auto value = [&](const QString& name) {
            for (const auto& [column, v] : cols) {
                if (column == name)
                    return v;
            }
            return QVariant();
        };
        StoredResult result;
        result.ymd = ymd;
        result.basyo = basyo;
        result.rno = rno;
        for (const auto& p : prefixes) {
            for (int n = 1; n <= 7; ++n) {
                const QVariant code = value(QString::fromUtf16(p.code) + QString::number(n));
                const QVariant payout = value(QString::fromUtf16(p.payout) + QString::number(n));
                if (p.type == PayoutType::Place && code.isValid() && code.toInt() > 0)
                    result.finish.push_back(code.toInt());
                if (!payout.isValid() || payout.toLongLong() == 0)
                    continue;
                const bool number = p.type == PayoutType::Win || p.type == PayoutType::Place;
                result.paid(p.type).paid.push_back(
                    {number ? QString::number(code.toInt()).rightJustified(2, u'0') : code.toString(), payout.toLongLong()});
                if (p.type == PayoutType::Win)
                    result.winners.push_back(code.toInt());
            }
        }
        result.state = result.winners.empty() ? RaceState::NotRun : RaceState::Settled;
        return result;
    }

    void threeDays()
    {
        recordDay({{u"20020105"_s, u"中山"_s, u"06"_s, 1, u"00003"_s, 1, u"10:00"_s},
                   {u"20020105"_s, u"中山"_s, u"06"_s, 2, u"05000"_s, 1, u"10:30"_s}});
        recordDay({{u"20020106"_s, u"中山"_s, u"06"_s, 1, u"00001"_s, 3, u"10:00"_s}});
        recordDay({{u"20020112"_s, u"京都"_s, u"08"_s, 1, u"00003"_s, 4, u"10:05"_s},
                   {u"20020112"_s, u"京都"_s, u"08"_s, 2, u"10000"_s, 4, u"10:35"_s}});
        threeDaysPayouts(true);
    }

    // The three days' payout rows; with `recorded`, their results go into the history as well.
    void threeDaysPayouts(bool recorded)
    {
        m_recordPayouts = recorded;

        // 2 - 5 - 8: quinella and exacta hit; trio and trifecta need 8, which no line holds.
        payout(u"20020105"_s, u"中山"_s, 1,
               {{u"tanno1"_s, 2}, {u"tanhaito1"_s, 420}, {u"fukno1"_s, 2}, {u"fukno2"_s, 5}, {u"fukno3"_s, 8},
                {u"fukhaito1"_s, 150}, {u"fukhaito2"_s, 210}, {u"fukhaito3"_s, 580},
                {u"umano1"_s, u"0205"_s}, {u"umahaito1"_s, 1230}, {u"ut1"_s, u"0205"_s}, {u"uthaito1"_s, 2500},
                {u"f31"_s, u"020508"_s}, {u"f3haito1"_s, 5000}, {u"t31"_s, u"020508"_s}, {u"t3haito1"_s, 30000}});
        // 6 - 1 - 3 with place and bracket not sold: the order comes from the trifecta.
        payout(u"20020105"_s, u"中山"_s, 2,
               {{u"tanno1"_s, 6}, {u"tanhaito1"_s, 1250}, {u"wakno1"_s, u"14"_s},
                {u"umano1"_s, u"0106"_s}, {u"umahaito1"_s, 800}, {u"ut1"_s, u"0601"_s}, {u"uthaito1"_s, 2100},
                {u"f31"_s, u"010306"_s}, {u"f3haito1"_s, 1500}, {u"t31"_s, u"060103"_s}, {u"t3haito1"_s, 12000}});
        // The debut race: settled, but nothing is bought.
        payout(u"20020106"_s, u"中山"_s, 1,
               {{u"tanno1"_s, 1}, {u"tanhaito1"_s, 200}, {u"fukno1"_s, 1}, {u"fukno2"_s, 2}, {u"fukno3"_s, 3},
                {u"umano1"_s, u"0102"_s}, {u"umahaito1"_s, 300}, {u"ut1"_s, u"0102"_s}, {u"uthaito1"_s, 500},
                {u"f31"_s, u"010203"_s}, {u"f3haito1"_s, 600}, {u"t31"_s, u"010203"_s}, {u"t3haito1"_s, 1800}});
        // 京都 1R has no payout row. 2R: 3 and 4 dead-heat for first, 7 third.
        payout(u"20020112"_s, u"京都"_s, 2,
               {{u"tanno1"_s, 3}, {u"tanhaito1"_s, 350}, {u"tanno2"_s, 4}, {u"tanhaito2"_s, 380},
                {u"fukno1"_s, 3}, {u"fukno2"_s, 4}, {u"fukno3"_s, 7},
                {u"umano1"_s, u"0304"_s}, {u"umahaito1"_s, 450},
                {u"ut1"_s, u"0304"_s}, {u"uthaito1"_s, 1200}, {u"ut2"_s, u"0403"_s}, {u"uthaito2"_s, 1100},
                {u"f31"_s, u"030407"_s}, {u"f3haito1"_s, 3000},
                {u"t31"_s, u"030407"_s}, {u"t3haito1"_s, 9000}, {u"t32"_s, u"040307"_s}, {u"t3haito2"_s, 8800}});
        m_recordPayouts = true;
    }

    AppFolder m_folder;
    std::unique_ptr<HistoryStore> m_history;
    bool m_recordPayouts = true;
};

} // namespace rfpro::test
