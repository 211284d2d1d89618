#include "base/error.h"

namespace tallyra {

std::string WithFullStop(const std::string &message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace tallyra
