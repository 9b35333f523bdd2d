#pragma once
// A point on an output queue's timeline.

namespace AudioToolbox {

struct AudioTimeStamp {
  // Frames played since the queue started, in the queue's own sample rate.
  double SampleTime = 0;
};

}  // namespace AudioToolbox
