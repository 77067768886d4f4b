// An empty utility class: construction and destruction only.
#pragma once

class Utils {
public:
    Utils() = default;
    virtual ~Utils();
};
