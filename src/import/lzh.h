// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Extraction of the purchased LZH archives into the working folder.
//
// Every member becomes a plain file directly in the output folder: the archive's folder part
// is dropped, names are read as CP932 and keep the archive's own spelling, and a file already
// there whose name differs only in case is replaced, so the folder holds one file per record
// name. A member is refused (nothing written, extraction fails) when its stored name is
// absolute, has a ".." part, is empty, or when it is a link; directories are skipped. A member
// is written to a private temporary file (".lzh-<random>.part" in the output folder) and only
// renamed into place once its length and CRC check out, so a damaged member never replaces a
// good file and leaves nothing behind; such files left by an extraction that was cut off are
// removed when the next one starts. The extracted file gets the member's stored
// modification time. The archive must end with its end marker; anything else after the last
// member (a damaged header, a cut) fails the extraction.

#include <QString>

namespace rfpro {

// Results of CallUnlha.
inline constexpr int kUnlhaOk = 0;
inline constexpr int kUnlhaBadCommand = 1; // the command line is not one this layer understands
inline constexpr int kUnlhaExtractFailed = 2; // see ExtractArchive

// Extracts every member of the archive into the output folder (created when missing),
// overwriting files of the same name. Members that pass go on being extracted after one that
// fails; the result is false if any failed or the archive is damaged, with the first reason in
// *error: a Japanese text naming the member (or the archive) and what was wrong with it.
bool ExtractArchive(const QString& archive, const QString& outputFolder, QString* error = nullptr);

// Runs one extraction command: E -yc "<archive>" "<output folder ending in a separator>",
// exactly so (one space between the parts, each path in quotation marks). 0 on success; a
// failed extraction leaves its reason in *error (see ExtractArchive).
int CallUnlha(const QString& commandLine, QString* error = nullptr);

} // namespace rfpro
