// The permanent overlay's error screen.
#pragma once

// The code of the error screen the permanent overlay shows; 0 when none.
extern int PermanentDrawCurError;
