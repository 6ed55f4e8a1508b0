// The report's target: created or opened without emptying, looked at, and only then emptied.
#include "commands/report_target.h"

TargetOutcome CheckOutputTarget(FileLayer& files, DiskFile& output, const ComparedFiles& compared,
                                uint16_t* code) {
    FileIdentity identity;
    *code = 0;
    if (!OpenForWriting(files, output) || !IdentityOfFile(files, output, &identity)) {
        *code = FetchIoResult(files);
        return TargetOutcome::Failed;
    }
    for (DiskFile* file : compared) {
        // A compared loop device reads its backing file: writing that file changes it too.
        bool reads = false;
        if (!ReadsFromFile(files, *file, identity, &reads)) {
            *code = FetchIoResult(files);
            return TargetOutcome::Failed;
        }
        if (reads) return TargetOutcome::IsCompared;
    }
    return TargetOutcome::Opened;
}

TargetOutcome OpenReportTarget(FileLayer& files, const std::string& name,
                               const ComparedFiles& compared, DiskFile& target, uint16_t* code) {
    *code = OpenFile(files, name, target, OpenMode::WriteKeeping);
    if (*code == kNotRegularFile) return TargetOutcome::NotRegular;
    if (*code != 0) return TargetOutcome::Failed;
    TargetOutcome outcome = CheckOutputTarget(files, target, compared, code);
    if (outcome == TargetOutcome::Opened) {
        // An empty file is left alone: on some file systems (ext4) cutting a file to 0 makes
        // its close wait for the whole new content to reach the disk.
        if (FileLength(files, target) != 0) TruncateFile(files, target, 0);
        *code = FetchIoResult(files);
        if (*code != 0) outcome = TargetOutcome::Failed;
    }
    if (outcome != TargetOutcome::Opened) {
        CloseFile(files, target);
        // The refused file was never written; a failed close of it loses nothing.
        FetchIoResult(files);
    }
    return outcome;
}
