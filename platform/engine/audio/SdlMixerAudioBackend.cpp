/*
 * Maps caller-chosen effect ids onto SDL2_mixer channels and keeps one music stream beside them.
 * Playing, preloading and decode checks go through open(), which makes a single attempt; the other
 * calls only test the device state and do nothing without it. An effect's path leads to a cached
 * chunk, then to a channel, and _channels and _idToChannel record who holds it. Finished effects
 * are not reported back, so those records may be stale and are checked against the mixer on use.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/PcmSound.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// Maps 0..1 to the mixer's integer scale of 0..128, rounding to nearest: 0.5 gives 64.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// By content: Mix_LoadMUS would trust the name's extension, and ".mp3" names may hold other formats.
Mix_Music* loadMusic(const std::string& fullPath) {
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    // The 1 hands rw to the mixer, which closes it with the music or when loading fails, so it
    // must not be closed here.
    return rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
}

// WAV and Ogg go to SDL2_mixer's own loader; anything else is tried as MP3 first.
bool looksLikeWavOrOgg(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    // A file shorter than four bytes gives false and so goes down the MP3 path.
    return in.gcount() == 4 && (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "OggS", 4) == 0);
}

// The samples of an MP3 in the mixer's own format, decoded and converted here: when SDL2_mixer's
// loader resamples, it drops the last 512 source frames, so a loop would jump at every repeat,
// and its resampler does not know that a loop's end runs on into its start. False when the file
// is no MP3 or the mixer's format is not 16-bit.
bool loadForMixer(const std::string& fullPath, bool loop, std::vector<uint8_t>& out) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Asks for the format actually in use, since the device may not have opened with the rate and
    // channel count requested in open().
    if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS) return false;
    PcmSound pcm;
    std::string error;
    if (looksLikeWavOrOgg(fullPath) || !decodeMpegAudio(fullPath, pcm, error)) return false;
    pcm = convertPcm(pcm, freq, channels, loop);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.samples.data());
    // The size is in bytes, two per 16-bit sample; channels are already interleaved in the sample
    // count.
    out.assign(bytes, bytes + pcm.samples.size() * sizeof(int16_t));
    return !out.empty();
}

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() : _channels(kChannels) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Only the Open state owns SDL resources: Closed never took them, and open() gives them back
    // before it sets Failed.
    if (_device != Device::Open) return;
    // Playback stops first because the mixer reads chunk memory while a channel runs. The pcm
    // vectors behind the chunks are members, so they outlive this body and Mix_FreeChunk.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [key, c] : _chunks)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::open() {
    // Failed is final: later calls return false at once, without another attempt or another log
    // line.
    if (_device != Device::Closed) return _device == Device::Open;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: cannot open the audio device (%s); sounds stay silent", SDL_GetError());
        _device = Device::Failed;
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: cannot open the audio device (%s); sounds stay silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _device = Device::Failed;
        return false;
    }
    // Channels must exist before Mix_Volume(-1, ...), which sets those allocated at that moment.
    // Volumes set while the device was closed were only stored, and take effect here.
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, mixVolume(_effectsVolume));
    Mix_VolumeMusic(mixVolume(_musicVolume));
    _device = Device::Open;
    return true;
}

bool SdlMixerAudioBackend::isDeviceOpen() { return open(); }

bool SdlMixerAudioBackend::canDecode(const std::string& fullPath) {
    // Without a device every sound is silent anyway; that was logged once already.
    if (!open()) return true;
    // The answer is kept per path for the life of the backend, so a file replaced on disk later
    // keeps its first result.
    auto it = _decodable.find(fullPath);
    if (it != _decodable.end()) return it->second;
    // Opening a music stream checks the content (not the name) without decoding it all.
    Mix_Music* probe = loadMusic(fullPath);
    const bool ok = probe != nullptr;
    if (probe) Mix_FreeMusic(probe);
    _decodable.emplace(fullPath, ok);
    return ok;
}

// Returns the cached chunk for this path and loop flag, loading it on first use. The backend keeps
// ownership; callers must not free it.
Mix_Chunk* SdlMixerAudioBackend::chunk(const std::string& fullPath, bool loop) {
    auto it = _chunks.find({fullPath, loop});
    if (it != _chunks.end()) return it->second.chunk;
    // The entry is made before loading, so a failure stays cached as null: it is logged once and
    // not tried again. Map nodes do not move, which keeps c valid. The raw chunk points straight
    // into c.pcm, so that vector must stay unchanged while the chunk lives.
    LoadedChunk& c = _chunks[{fullPath, loop}];
    if (loadForMixer(fullPath, loop, c.pcm))
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    if (!c.chunk) {
        c.pcm.clear();
        c.chunk = Mix_LoadWAV(fullPath.c_str());  // WAV, Ogg, or whatever else SDL2_mixer knows
    }
    if (!c.chunk) log("Audio: cannot decode %s (%s)", fullPath.c_str(), Mix_GetError());
    return c.chunk;
}

// Prepares the one-shot form only; the first looping play of the same file still has to load its
// own chunk.
void SdlMixerAudioBackend::preload(const std::string& fullPath) {
    if (open()) chunk(fullPath, false);
}

// The one place where an id is turned into a channel. It changes nothing, so stale map entries
// stay until a stop or a reuse of the channel removes them.
int SdlMixerAudioBackend::channelOf(uint32_t id) const {
    if (_device != Device::Open) return -1;
    auto it = _idToChannel.find(id);
    if (it == _idToChannel.end()) return -1;
    const int ch = it->second;
    // Both tests are needed: the slot may have passed to another id, or the sound may have ended.
    // Mix_Playing stays true for a paused channel, so paused effects can still be resumed or
    // stopped.
    return _channels[static_cast<size_t>(ch)].id == id && Mix_Playing(ch) ? ch : -1;
}

void SdlMixerAudioBackend::playEffect(uint32_t id, const std::string& /*name*/, const std::string& fullPath,
                                      bool loop) {
    if (fullPath.empty() || !open()) return;
    Mix_Chunk* c = chunk(fullPath, loop);
    if (!c) return;
    // Channel -1 asks for the first free one. The last argument counts repeats after the first
    // play: 0 plays once, -1 repeats without end.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
        int oldest = -1;
        for (int i = 0; i < kChannels; ++i) {
            const Channel& slot = _channels[static_cast<size_t>(i)];
            // Picks the lowest play number among one-shots. With a loop on channel 0 and one-shots
            // numbered 7 and 5 on channels 1 and 2, channel 2 is cut. Paused one-shots count too,
            // since they still occupy a channel.
            if (!slot.loop && (oldest < 0 || slot.started < _channels[static_cast<size_t>(oldest)].started)) oldest = i;
        }
        if (oldest < 0) return;  // every channel holds a loop: the new effect is not heard
        Mix_HaltChannel(oldest);
        ch = Mix_PlayChannel(oldest, c, loop ? -1 : 0);
        if (ch < 0) return;
    }
    Channel& slot = _channels[static_cast<size_t>(ch)];
    // The slot may still name an effect that ended or was just cut. Dropping its map entry keeps
    // the map from growing with dead ids; id 0 marks a slot without an owner.
    if (slot.id) _idToChannel.erase(slot.id);
    slot = {id, loop, ++_playCount};
    _idToChannel[id] = ch;
}

void SdlMixerAudioBackend::stopEffect(uint32_t id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
    // Erased even when the effect had already ended, which clears its stale entry. The slot keeps
    // the id, but without the map entry channelOf() no longer finds it.
    _idToChannel.erase(id);
}

void SdlMixerAudioBackend::pauseEffect(uint32_t id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioBackend::resumeEffect(uint32_t id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

bool SdlMixerAudioBackend::isEffectPlaying(uint32_t id) const {
    const int ch = channelOf(id);
    return ch >= 0 && !Mix_Paused(ch);
}

std::vector<uint32_t> SdlMixerAudioBackend::playingEffects() const {
    std::vector<uint32_t> ids;
    if (_device != Device::Open) return ids;
    for (int i = 0; i < kChannels; ++i) {
        const uint32_t id = _channels[static_cast<size_t>(i)].id;
        // Slots keep their id after a sound ends, so the mixer decides. Paused effects are left
        // out: a list taken before pausing does not name those that were paused already.
        if (id && Mix_Playing(i) && !Mix_Paused(i)) ids.push_back(id);
    }
    return ids;
}

void SdlMixerAudioBackend::pauseAllEffects(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) pauseEffect(id);
}

void SdlMixerAudioBackend::resumeAllEffects(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) resumeEffect(id);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (_device == Device::Open) Mix_HaltChannel(-1);
    // The records are cleared even without a device, and zeroed ids leave the channels without
    // owners.
    _idToChannel.clear();
    for (Channel& c : _channels) c.id = 0;
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    // Stored in any state, so a volume chosen before the first sound is not lost.
    _effectsVolume = volume;
    if (_device == Device::Open) Mix_Volume(-1, mixVolume(volume));
}

void SdlMixerAudioBackend::playMusic(const std::string& /*name*/, const std::string& fullPath, bool loop) {
    // Runs before the path is checked, so an empty path simply stops the current music. A failed
    // load also leaves silence, not the old track.
    stopMusic();
    if (fullPath.empty() || !open()) return;
    _music = loadMusic(fullPath);
    if (!_music) {
        log("Audio: cannot decode %s (%s)", fullPath.c_str(), Mix_GetError());
        return;
    }
    // Here the count is of plays, not repeats: 1 plays once, unlike the 0 used for effects. If
    // starting fails, the loaded music stays in _music until the next stopMusic() or destruction.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) log("Audio: cannot play %s (%s)", fullPath.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopMusic() {
    if (_device != Device::Open) return;
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    // Reset so that neither the next stop nor the destructor frees it twice.
    _music = nullptr;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (_device == Device::Open) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (_device == Device::Open) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays true during a pause, hence the separate pause test.
    return _device == Device::Open && _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    _musicVolume = volume;
    if (_device == Device::Open) Mix_VolumeMusic(mixVolume(volume));
}

}  // namespace eng
