// A factory program: a name and plain values in parameter index order.
#pragma once

#include <string>
#include <vector>

namespace kez {

struct Program {
    std::string name;
    // May be shorter or longer than the parameter list; only the overlap applies.
    std::vector<float> plainValues;
};

}  // namespace kez
