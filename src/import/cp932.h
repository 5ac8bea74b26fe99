// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text of the record files: Windows code page 932 (Shift-JIS with the NEC and IBM
// extensions, which hold characters such as ① that the data uses).

#include <QByteArrayView>
#include <QString>

#include <string>

namespace rfpro {

// Converts CP932 bytes to text. A byte sequence that is not valid CP932 (including a
// double-byte character cut in half at the end) becomes U+FFFD, one per bad byte, and the
// conversion goes on. Nothing is trimmed.
QString DecodeCp932(QByteArrayView bytes);

// The same text appended to `out` in UTF-8, for values bound straight into the store.
void AppendCp932AsUtf8(QByteArrayView bytes, std::string& out);

// The reverse, for writing record files; characters outside CP932 become "?".
QByteArray EncodeCp932(const QString& text);

} // namespace rfpro
