#pragma once

// When a home block makes its child views (pictures, captions, tiles, the
// header and indicator): at once, or the first time the block is shown. A
// block far down a long column then costs next to nothing until the reader
// scrolls near it; what the block was given meanwhile (its data, its
// request's reply) waits in the block and shows once the views are made.
enum class HomeBlockBuild { Now, OnFirstShow };
