// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the service's pages and storing what they say: the page text routine, the w value
// of the login page, the win odds page of a race and the payout page of a venue.
//
// The parsers rely on the layout of the service's pages and nothing else. A page outside that
// layout throws PageLayoutError before anything of the race is written, so it never leaves a
// wrong or a half-written row behind.

#include "history/results.h"

#include <QString>

#include <optional>
#include <vector>

namespace rfpro {

// Markup to tabs: every run of adjacent tags becomes one tab, text between tags stays as it is
// (line breaks included). "<tr><td>1</td><td>2.5</td></tr>" gives "\t1\t2.5\t". Ends on any
// input: a ">" outside a tag is text, and a "<" that is never closed ends the text with a tab.
QString instrFunc(const QString& pData);

// The w value of the login page: the text after the marker `name="w" value="` up to the next
// `">`. Nothing when the page has no marker or the value is never closed.
std::optional<QString> FindWValue(const QString& page);

// Race selector of the service: races 1 to 9 as "1" to "9", 10 to 12 as "a", "b", "c".
QString RaceSelector(int rno);

// Whether a race still needs downloading: its W_DEN1 row (date, venue name, race number)
// exists, has runners, and its flag column `pType` is 0 (Null and blank count as 0).
bool GetRno(const QString& pymd, const QString& pBasyo, int prno, const QString& pType);
// Sets the flag column `pType` of the race whose code is the prefix `pRacecd` followed by the
// race number as two digits; nothing when there is no such race.
void SetRnoIpat(const QString& pymd, const QString& pRacecd, int prno, const QString& pType);

// The race's code in W_DEN1 (date, venue name, race number); empty when the race is not there.
QString LookupRaceCode(const QString& pymd, const QString& pBasyo, int prno);

// Stores one race's win odds page (after instrFunc) as K_odds rows of kind 1. The race's kind-1
// rows are replaced: deleted, then one row per runner ("取消" stores 0). A race of 4 runners or
// fewer keeps no rows. Returns the number of rows written.
int odds_tan0517(const QString& pData, const QString& pymd, const QString& pBasyo, int prno);

// Combination code: "3－12" gives "0312", "1→2→3" gives "010203", "発売なし" the empty text.
QString NoHaifun(const QString& pStr);

// Stores one venue's payout page (after the clean-up and instrFunc) as K_seiseki rows, and the
// first three places as W_DEN2.着順. Each race's block is the first line of the page that is its
// header ("1R" never takes the line of "11R"); a race missing from the page is skipped alone.
// Each race is written whole or not at all.
// Returns the number of races written; a failure keeps the races written before it. With
// `results`, each race written is also read in full for the history (every entry the page
// lists, types not sold, the order of the places), in the order of the page.
int odds_SeisekiNew(const QString& pData, const QString& pymd, const QString& pBasyo,
                    std::vector<StoredResult>* results = nullptr);

// Completes a venue's results read from its whole page: a race of the day (W_DEN1) missing from
// the page while a later race is on it was cancelled; every race run gets its runners that did
// not start from the real win odds (ReadScratched). Sorted by race number.
void CompleteVenueResults(std::vector<StoredResult>& results, const QString& pymd, const QString& pBasyo);

// The clean-up of a payout page before odds_SeisekiNew: "円" removed, "</TABLE>" to a line
// feed, instrFunc, "&nbsp;" removed.
QString CleanPayoutPage(const QString& reply);

} // namespace rfpro
