#pragma once

namespace tamber::vesk
{
/** The widget set's colour finish of glass and plates. */
enum class Finish
{
    black = 0,
    purple = 1
};
} // namespace tamber::vesk
