// The frame's messages and summary lines, each written whole in English and
// in Japanese (ToolText.h), in one place: what the frame refuses and why,
// what an interrupt, a failed save or a failed write left, and the lines a
// run's summary begins and ends with. The command line's own messages are
// ToolOptions.cpp's. The logic that decides which applies is the frame's
// (ToolSupport.cpp, ToolRun.cpp); the messages ToolSupport.h declares for
// tools are made here too. UTF-8, one line without the tool's name unless
// said otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/FileSys.h"
#include "tool/ToolSupport.h"

namespace cadtool::message {

// ---- INPUT, the target, the reading

// "it is a folder, not a regular file".
std::string NotARegularFile(PathKind kind);
std::string CannotRead(std::u16string_view path, std::string_view why);
std::string NoSelectionInFolder(std::u16string_view folder);
std::string NoSelectionAt(std::u16string_view input, std::string_view why);
std::string TargetReadOnly(std::u16string_view target);
std::string TargetLinkWithoutFolder(std::u16string_view target, std::u16string_view leadsTo);
std::string CannotWrite(std::u16string_view target, std::string_view why);
std::string OutOfMemoryWhileReading(std::u16string_view file);
// converts: the tool converts the selection (r318-batch), and says so.
std::string CutAtNul(std::u16string_view file, bool converts);
// mentionForce: the tool has --force, and the message offers it.
std::string NotASelection(std::u16string_view file, std::u16string_view firstLine, bool mentionForce,
                          bool converts);
// lost: what the output cannot hold; offerDrop: the tool has --drop-unwritable.
std::string LossesRefused(std::u16string_view file, std::span<const TCadDropped> lost, bool offerDrop,
                          bool converts);
std::string EmptyOutputRefused(std::u16string_view file);

// ---- standard output and the summary

// what: the text that could not be written ("the summary"); empty: any.
std::string StandardOutputFailed(std::string_view what, std::string_view reason);
std::string WriteError();
std::string UnknownReason();
// What a summary is called in StandardOutputFailed.
std::string_view TheSummary();
// The summary's first line, "selection: FILE" with LF.
std::string SelectionLine(std::u16string_view file);
// Its last after a save, "written to: TARGET" with LF.
std::string WrittenToLine(std::u16string_view target);
// Its last for a selection of no entity, with LF.
std::string NothingToWrite(bool converts);

}  // namespace cadtool::message
