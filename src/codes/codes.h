// The substitution-code picker (Alt-M): types a WWIV substitution code at
// the cursor.
#pragma once

int metachoose();
