#pragma once

namespace platform {

// How the raw images' pictures and the clear colour reach the screen:
// - Painted: everything painted here, the pictures from their materials through the YUV
//   shader's CPU reference (the software path);
// - OnSurfaces: pictures left to the surfaces attached to them, which the window's software
//   renderer draws after the paint;
// - OnGpu: the GPU composes the frame: it clears with the clear colour, draws the pictures
//   through the YUV shader, and lays the painted frame over both, so the painter leaves the
//   backdrop transparent and clears each picture's box (a hole the picture shows through, with
//   whatever lies above it painted over it).
enum class Pictures { Painted, OnSurfaces, OnGpu };

}  // namespace platform
