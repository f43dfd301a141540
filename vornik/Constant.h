// The words of a backend reply's status.
#pragma once

namespace vornik {

class ResultStatus {
public:
    static constexpr const char* OK = "OK";
    static constexpr const char* FAIL = "FAIL";
};

}  // namespace vornik
