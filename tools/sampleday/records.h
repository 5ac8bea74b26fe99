// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The record writers, one a record layout: each reads the generated day and lays out one
// record, addressed by the 1-based byte positions of its layout.
//
// Fields whose meaning the program never relies on and that this generator cannot fill with
// something plausible stay blank. Every record ends in CR LF, bytes no importer reads, so the
// files also read line by line in an editor.

#include "sampleday/day.h"
#include "sampleday/recordwriter.h"
#include "sampleday/sampleday.h"

#include <QByteArray>

namespace rfpro::sample {

// qdr_den1.rx2, racerecord.cpp: one record per race.
QByteArray RaceRecord(const Race& race);
// qdr_den2.rx2, runnerrecord.cpp: one record per runner.
QByteArray RunnerRecord(const DayModel& day, const Race& race, const Runner& runner);
// qdr_uma.rx2, horserecord.cpp: one record per horse, with its last five races.
QByteArray HorseRecord(const DayModel& day, const Horse& horse);
// QDR_ODS.rx2, oddsrecord.cpp: one record per race.
QByteArray OddsRecord(const Race& race);

// The four files of a day.
SampleFiles LayOut(const DayModel& day);

// A training line: the same 117 bytes from `base` in the runner record and in a past-race
// block of the horse record.
void WriteTraining(RecordWriter& w, int base, const Training& training);

} // namespace rfpro::sample
