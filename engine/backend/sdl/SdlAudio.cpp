#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/Debug.h"
#include "engine/StartupTimeline.h"

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
// Every sound of the game is mono: mixed as mono they stay half the size in memory, and SDL
// widens the mix for a device that will only take stereo.
constexpr int kOutputChannels = 1;
constexpr float kMinPitch = 0.1F;
constexpr float kMaxPitch = 10.0F;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Pitches closer than a hundredth share one resampled copy.
int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 100.0F)); }

std::filesystem::path SoundFile(const std::string& name) {
    return Application::contentPath() / "sounds" / (name + ".wav");
}

bool Exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

int MixerVolume(float volume, bool mute) {
    return mute ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlAudio::Impl {
    struct Resampled {
        std::vector<Uint8> samples;  // the chunk points into these
        ChunkPtr chunk;
    };
    struct Sound {
        ChunkPtr chunk;
        std::shared_ptr<AudioClip> clip;
        std::map<int, Resampled> byPitch;
    };
    struct Channel {
        int voice = -1;
        int priority = 128;
        std::uint64_t startedAt = 0;
        float volume = 1.0F;
        bool mute = false;
    };

    bool tried = false;  // to open the device
    bool open = false;
    int frequency = kFrequency;
    Uint16 format = AUDIO_S16SYS;
    int channelCount = 2;
    std::map<std::string, Sound> sounds;
    std::vector<Channel> channels;
    int nextVoice = 1;
    std::uint64_t playCount = 0;

    Impl() = default;

    bool Open() {
        if (tried) {
            return open;
        }
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::Log(std::string("audio is off: ") + SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkSize) != 0) {
            Debug::Log(std::string("audio is off: ") + Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_QuerySpec(&frequency, &format, &channelCount);
        channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(kVoiceCount)));
        open = true;
        StartupTimeline::Mark("audio open");
        return true;
    }

    ~Impl() {
        if (!open) {
            return;
        }
        // Voices first: the mixer must let go of the chunks before they are freed.
        Mix_HaltChannel(-1);
        sounds.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    float SecondsOf(const Mix_Chunk& chunk) const {
        const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channelCount;
        return frameBytes > 0 ? static_cast<float>(chunk.alen) / static_cast<float>(frameBytes * frequency) : 0.0F;
    }

    // The sound with its samples in the mixer's format; the device must be open.
    Sound* Load(const std::string& name) {
        auto found = sounds.find(name);
        if (found != sounds.end() && found->second.chunk != nullptr) {
            return &found->second;
        }
        const std::filesystem::path file = SoundFile(name);
        if (!Exists(file)) {
            Debug::LogError("sound " + name + " not found: " + file.string());
            return nullptr;
        }
        ChunkPtr chunk(Mix_LoadWAV(file.string().c_str()));
        if (chunk == nullptr) {
            Debug::LogError("sound " + name + " cannot be read from " + file.string() + ": " + Mix_GetError());
            return nullptr;
        }
        if (found != sounds.end()) {
            found->second.chunk = std::move(chunk);  // the clip described before the device opened
            return &found->second;
        }
        Sound sound;
        sound.clip = std::make_shared<AudioClip>(name, SecondsOf(*chunk));
        sound.chunk = std::move(chunk);
        return &sounds.emplace(name, std::move(sound)).first->second;
    }

    // The sound's clip, its length read from the file, before the device is open: its
    // samples are loaded when it first plays.
    Sound* Describe(const std::string& name) {
        if (auto found = sounds.find(name); found != sounds.end()) {
            return &found->second;
        }
        const std::filesystem::path file = SoundFile(name);
        if (!Exists(file)) {
            Debug::LogError("sound " + name + " not found: " + file.string());
            return nullptr;
        }
        SDL_AudioSpec wav{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        if (SDL_LoadWAV(file.string().c_str(), &wav, &samples, &bytes) == nullptr) {
            Debug::LogError("sound " + name + " cannot be read from " + file.string() + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_FreeWAV(samples);
        const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
        const float seconds = frameBytes > 0 && wav.freq > 0
                                  ? static_cast<float>(bytes) / static_cast<float>(frameBytes * wav.freq)
                                  : 0.0F;
        Sound sound;
        sound.clip = std::make_shared<AudioClip>(name, seconds);
        return &sounds.emplace(name, std::move(sound)).first->second;
    }

    // The samples of chunk as if recorded at sourceRate, converted to the output rate by
    // SDL's audio stream; empty when SDL cannot convert them.
    std::vector<Uint8> Resample(const Mix_Chunk& chunk, int sourceRate) const {
        const auto layout = static_cast<Uint8>(channelCount);
        SDL_AudioStream* stream = SDL_NewAudioStream(format, layout, sourceRate, format, layout, frequency);
        std::vector<Uint8> samples;
        if (stream == nullptr) {
            return samples;
        }
        if (SDL_AudioStreamPut(stream, chunk.abuf, static_cast<int>(chunk.alen)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0) {
            samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
            const int got = SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size()));
            samples.resize(static_cast<std::size_t>(std::max(got, 0)));
        }
        SDL_FreeAudioStream(stream);
        return samples;
    }

    // Played as if sampled at pitch x the output rate, a sound plays pitch times faster.
    Mix_Chunk* AtPitch(Sound& sound, float pitch) {
        const int key = PitchKey(std::clamp(pitch, kMinPitch, kMaxPitch));
        if (key == 100) {
            return sound.chunk.get();
        }
        if (auto found = sound.byPitch.find(key); found != sound.byPitch.end()) {
            return found->second.chunk.get();
        }
        Resampled resampled;
        resampled.samples = Resample(*sound.chunk, frequency * key / 100);
        if (!resampled.samples.empty()) {
            const auto bytes = static_cast<Uint32>(resampled.samples.size());
            resampled.chunk.reset(Mix_QuickLoad_RAW(resampled.samples.data(), bytes));
        }
        if (resampled.chunk == nullptr) {
            return sound.chunk.get();  // plays at the clip's own pitch rather than not at all
        }
        Mix_Chunk* chunk = resampled.chunk.get();
        sound.byPitch.emplace(key, std::move(resampled));  // the vector's buffer moves along unchanged
        return chunk;
    }

    Channel& At(int channel) { return channels[static_cast<std::size_t>(channel)]; }
    const Channel& At(int channel) const { return channels[static_cast<std::size_t>(channel)]; }

    bool Busy(int channel) const { return At(channel).voice >= 0 && Mix_Playing(channel) != 0; }

    // A free channel, else the one whose voice matters least if the new sound matters at
    // least as much (0 is the most important); -1 when every voice outranks it.
    int PickChannel(int priority) const {
        int victim = -1;
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch) {
            if (!Busy(ch)) {
                return ch;
            }
            const Channel& c = At(ch);
            if (victim < 0) {
                victim = ch;
                continue;
            }
            const Channel& v = At(victim);
            if (c.priority > v.priority || (c.priority == v.priority && c.startedAt < v.startedAt)) {
                victim = ch;
            }
        }
        if (victim >= 0 && At(victim).priority < priority) {
            return -1;
        }
        return victim;
    }

    int ChannelOf(int voice) const {
        if (voice < 0) {
            return -1;
        }
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch) {
            if (At(ch).voice == voice) {
                return ch;
            }
        }
        return -1;
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() = default;

bool SdlAudio::isOpen() const { return impl_->open; }

bool SdlAudio::Open() { return impl_->Open(); }

int SdlAudio::Play(const AudioClip& clip, const VoiceParams& params) {
    if (!impl_->Open()) {
        return -1;
    }
    Impl::Sound* sound = impl_->Load(clip.name());
    if (sound == nullptr) {
        return -1;
    }
    Mix_Chunk* chunk = impl_->AtPitch(*sound, params.pitch);
    const int channel = impl_->PickChannel(params.priority);
    if (channel < 0) {
        return -1;
    }
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixerVolume(params.volume, params.mute));
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        Debug::LogWarning("sound " + clip.name() + " cannot play: " + Mix_GetError());
        impl_->At(channel).voice = -1;
        return -1;
    }
    // Voice ids are never reused, so a source holding an old id cannot stop the sound
    // that now plays on the same channel.
    const int voice = impl_->nextVoice++;
    impl_->At(channel) = Impl::Channel{voice, params.priority, ++impl_->playCount, params.volume, params.mute};
    return voice;
}

void SdlAudio::Stop(int voice) {
    const int channel = impl_->ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        impl_->At(channel).voice = -1;
    }
}

bool SdlAudio::IsPlaying(int voice) const {
    const int channel = impl_->ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudio::SetMute(int voice, bool mute) {
    const int channel = impl_->ChannelOf(voice);
    if (channel >= 0) {
        Impl::Channel& c = impl_->At(channel);
        c.mute = mute;
        Mix_Volume(channel, MixerVolume(c.volume, c.mute));
    }
}

void SdlAudio::SetVolume(int voice, float volume) {
    const int channel = impl_->ChannelOf(voice);
    if (channel >= 0) {
        Impl::Channel& c = impl_->At(channel);
        c.volume = volume;
        Mix_Volume(channel, MixerVolume(c.volume, c.mute));
    }
}

std::shared_ptr<AudioClip> SdlAudio::LoadClip(const std::string& name) {
    // Before the device opens (or when it cannot), the game still holds its clips.
    Impl::Sound* sound = impl_->open ? impl_->Load(name) : impl_->Describe(name);
    return sound != nullptr ? sound->clip : nullptr;
}

}  // namespace engine
