// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace rfpro {

// Translates a code of the race data into the label a window shows or an importer stores.
// `kind` names the code table ("BASYO", "SIBADA", "KAKUJYUN", ...) and is matched exactly and
// case-sensitively; an unknown kind, or a code with no label, gives the empty text (a few
// kinds give a fixed padding text or a computed label instead). Never fails, keeps no state.
// Fixed labels are returned as views of static data, so the common case allocates nothing.
QString GetCodeName(const QString& kind, const QString& code);

// Reads the number at the start of `text` the way the classic Val() does, so that record
// fields and codes such as "05", " 5" or "12.5kg" read the same everywhere:
// - blanks (space, tab, line feed) are skipped wherever they stand, so "1 2" reads 12;
// - then an optional sign, digits with at most one decimal point, and an optional exponent
//   ("E" or "D", optional sign, at least one digit; "3E" reads 3);
// - reading stops at the first character that cannot continue the number;
// - a text without a leading number ("", "-", ".", "abc", "&H10") reads 0.
// Only ASCII digits and blanks count: full-width digits and the ideographic space stop the
// reading. A value beyond the range of double reads as an infinity, a tiny one as 0.
double LeadingNumber(QStringView text);

// True when the whole of `text`, apart from surrounding blanks, is one number in the form
// LeadingNumber() reads (at least one digit, finite value); the value goes to `value` if given.
// An empty or blank text is not a number.
bool ReadsAsNumber(QStringView text, double* value = nullptr);

} // namespace rfpro
