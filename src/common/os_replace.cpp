// Replacing one file whole, the same on every platform: staged, then
// committed, the temporary removed when either step fails.
#include "common/os.h"

namespace smallworld::os {

ReplaceOutcome replaceFile(const Directory& directory, const std::string& name, std::string_view content) {
    StagedFile staged;
    ReplaceOutcome outcome = stageFile(directory, name, content, staged);
    if (!outcome.written) {
        return outcome;
    }
    if (!commitFile(directory, staged, outcome.reason)) {
        outcome.written = false;
        if (!discardFile(directory, staged, outcome.strayReason)) {
            outcome.strayTemporary = staged.shownName;
        }
    }
    return outcome;
}

}  // namespace smallworld::os
