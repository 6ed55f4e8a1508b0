// The refusal line of the opening sequence.
#include "frame/opening_message.h"

#include "system/name_text.h"

namespace {

// What follows "File not found NAME" for a name the file layer refused; nothing for a name that
// does not exist.
std::string RefusalSuffix(const OpenRefusal& refusal) {
    // The fixed texts return from inside the switch. Only SystemError and CopyFailed break out of
    // it, to use the system's own reason below.
    switch (refusal.kind) {
        case OpenRefusalKind::None:
        case OpenRefusalKind::Missing:
            return "";
        case OpenRefusalKind::Directory:
            return " (a directory)";
        case OpenRefusalKind::NotRegularFile:
            return " (not a regular file)";
        case OpenRefusalKind::Changed:
            return " (replaced while it was being opened)";
        case OpenRefusalKind::SystemError:
        case OpenRefusalKind::CopyFailed:
            break;
    }
    std::string text = refusal.reason;
    // Without a reason the suffix is dropped, so the line does not end in empty brackets.
    if (text.empty()) return "";
    for (char& c : text) {
        // Changes ASCII capitals only and leaves other bytes, such as those of UTF-8 text, as they
        // are: "Permission denied" becomes " (permission denied)".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return " (" + text + ")";
}

}  // namespace

std::string OpeningRefusalLine(const std::array<FileSlot, 2>& slots,
                               const OpeningRefusal& refusal) {
    // The slot is looked up before the step is examined, so pane must be 0 or 1 even when the step
    // is None.
    const FileSlot& slot = slots[refusal.pane];
    switch (refusal.step) {
        case OpeningStep::None:
            return "";
        case OpeningStep::Name:
            // The name could not be made absolute, so the line shows OpenName; the later steps
            // have FullPath.
            return "File not found " + PrintableName(slot.OpenName);
        case OpeningStep::Open:
            // Tested first because the file was found and only its copy failed, so "File not
            // found" would mislead.
            if (refusal.why.kind == OpenRefusalKind::CopyFailed) {
                return "Unable to read " + PrintableName(slot.FullPath) + " into a temporary file" +
                       RefusalSuffix(refusal.why);
            }
            return "File not found " + PrintableName(slot.FullPath) + RefusalSuffix(refusal.why);
        case OpeningStep::Measure:
            return "File not found " + PrintableName(slot.FullPath);
        case OpeningStep::NullFile:
            return "ERROR - " + PrintableName(slot.FullPath) + " is a null file";
    }
    return "";
}
