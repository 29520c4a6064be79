/*
 * Runs the GPU benchmarks through the reporter and names six pairs to compare, each an upload of a
 * 1920 x 1080 frame over a memcpy of the same planes.
 */
#include "support/MedianRatioReporter.h"

int main(int argc, char** argv) {
  // The names must match those registered in YuvUploadBench.cpp, function name, slash, capture
  // name. Both sides of a pair have the same line size, so they move equally many bytes.
  return bench::MedianRatioReporter::Main(
      argc, argv,
      {{"BM_GpuUpload1080p/lines_1920", "BM_CopyThreePlanes1080p/lines_1920",
        "upload of a 1920 x 1080 frame after the last draw finished / memcpy (lines 1920/960/960)",
        " (target <= 1.5)"},
       {"BM_GpuUpload1080p/lines_1984", "BM_CopyThreePlanes1080p/lines_1984",
        "the same, lines 1984/992/992", " (target <= 1.5)"},
       {"BM_GpuUpload1080pNoDrawBetween/lines_1920", "BM_CopyThreePlanes1080p/lines_1920",
        "upload with no draw between / memcpy (lines 1920/960/960)", ""},
       {"BM_GpuUpload1080pNoDrawBetween/lines_1984", "BM_CopyThreePlanes1080p/lines_1984",
        "upload with no draw between / memcpy (lines 1984/992/992)", ""},
       {"BM_GpuUpload1080p/lines_1920", "BM_CopyThreePlanes1080pAfterDraw/lines_1920",
        "upload after the last draw finished / memcpy after the same draw (lines 1920/960/960)",
        ""},
       {"BM_GpuUpload1080pAfterQueuedDraw/lines_1920", "BM_CopyThreePlanes1080p/lines_1920",
        "upload right after a queued draw / memcpy (lines 1920/960/960)", ""}});
}
