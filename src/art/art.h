#pragma once
// How Trovique looks and sounds: registers every sprite recipe and synthesized clip.
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sprites.h"

namespace art {

// Adds every sprite and clip of the game to the engine's libraries.
void Install(platform::Engine& engine);

// The two halves of Install, for tools and tests that need only one library.
void AddSprites(platform::SpriteLibrary& sprites);
void AddClips(platform::AudioLibrary& clips);
// The events' clips and the levels' music; AddClips adds them too.
void AddEventClips(platform::AudioLibrary& clips);
// The effects' sprites and the field's depth; AddSprites adds them too.
void AddEventSprites(platform::SpriteLibrary& sprites);

// Every sprite and clip name of names.h, in one list each.
const std::vector<const char*>& SpriteNames();
const std::vector<const char*>& ClipNames();

}  // namespace art
