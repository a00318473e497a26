// OpenAL Soft's headers, for the OpenAL back-end only. al.h defines an empty
// macro OPENAL, which would erase dazuz::AudioBackend::OPENAL wherever the
// two meet: it is undefined here, and every file of the back-end includes
// OpenAL through this header.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#undef OPENAL
