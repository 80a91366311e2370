/*
 * Refuses no request, so every allocation is left to malloc.
 */
#include "app/AllocationRefusal.h"

bool kestrava::allocationRefused(std::size_t) {
    return false;
}
