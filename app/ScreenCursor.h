#pragma once

// The program-wide screen cursor, as the links set it.
void SetScreenCursorHand();
// Back to the default pointer, whatever was set before.
void SetScreenCursorDefault();
