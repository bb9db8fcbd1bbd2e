#include "batch/batch_io.h"

#include <algorithm>

namespace merivs {

std::string read_up_to(ByteInput& input, std::size_t limit) {
    std::string bytes;
    // A few hundred bytes is the usual size; the buffer grows as needed.
    constexpr std::size_t kBlock = 16 * 1024;
    while (bytes.size() <= limit) {
        const std::size_t room = std::min(kBlock, limit + 1 - bytes.size());
        const std::size_t old_size = bytes.size();
        bytes.resize(old_size + room);
        const std::size_t got = input.read(bytes.data() + old_size, room);
        bytes.resize(old_size + got);
        if (got == 0) break;
    }
    return bytes;
}

}  // namespace merivs
