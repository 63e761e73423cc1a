#pragma once

namespace tamber
{
/** Hands what the windows have drawn to the display at once. JUCE 7's Linux windows queue their
    uploads on the X connection, which is flushed only by the next exchange with the server: the end of
    a frame would reach the screen with the next frame. Elsewhere it does nothing. Message thread only.
*/
void flushDisplay();
} // namespace tamber
