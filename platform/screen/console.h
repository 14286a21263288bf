// The console: what the screen model's standard output stream asks of the
// services above it. A flush (every line end, every prompt the runtime
// shows) brings the display up to date; a BEL written to the stream sounds
// the speaker's bell. The model itself calls neither: this module listens
// to it.
#pragma once

namespace platform::console {

// Starts listening to the screen model; a second call listens once still.
// platform::start() connects it, and so does the tests' reset, which clears
// the model's observers.
void connect();

}  // namespace platform::console
