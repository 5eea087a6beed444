// The video part's switches for tests, kept in the program so that they hold before the video
// library is loaded and while it comes and goes.
#pragma once

#include "media_devices.h"
#include "win_types.h"

namespace tarvo::media {

// True (and one fewer left) when the test asked this AVISaveV to fail.
bool TakeSaveFailure();
// Whether the Video 1 codec is installed.
bool VideoCodecInstalled();
// True (and the failure used up) when the test asked this call to fail.
bool TakeVideoCallFailure(VideoCall call);
// Whether the audio compression may suggest format `tag`.
bool AudioTagOffered(WORD tag);

}  // namespace tarvo::media
