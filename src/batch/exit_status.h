#pragma once

namespace tallyra::batch {

enum ExitStatus {
    kDone = 0,
    kInputFailed = 1,
    kUsage = 2,
};

} // namespace tallyra::batch
