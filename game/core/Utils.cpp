/*
 * Supplies the class's virtual destructor, which has no work to do.
 */
#include "core/Utils.h"

Utils::~Utils() = default;
