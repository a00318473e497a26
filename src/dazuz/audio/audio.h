// The audio package: the back-end object, the sound and pool interfaces and
// the error for an action a back-end does not offer. Loads no back-end.
#pragma once

#include "dazuz/audio/backend.h"
#include "dazuz/audio/sound.h"
#include "dazuz/audio/soundpool.h"
