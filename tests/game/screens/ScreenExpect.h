// Checks that more than one screen's tests make.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "testing/AudioRecording.h"

// One music track started, the given one, with the last volume set to `volume`.
inline void expectMusic(const std::string& path, float volume) {
    const auto music = eng::AudioRecording::entriesOf(eng::AudioCall::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].path, path);
    const auto volumes = eng::AudioRecording::entriesOf(eng::AudioCall::MusicVolume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back().value, volume);
}
