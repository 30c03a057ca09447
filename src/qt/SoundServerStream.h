#pragma once

#include <QByteArray>
#include <QObject>

#include <pulse/sample.h>

#include <functional>

struct pa_context;
struct pa_glib_mainloop;
struct pa_operation;
struct pa_stream;

namespace qtbackend {

// One playback stream on the desktop's sound server, for one sound at a time. The server's
// messages are handled by the program's event loop as they arrive: no thread, nothing polled.
// A connection the server broke off, or could not take, is made anew at the next request, so the
// sound comes back with the server without the program having to watch for it.
class SoundServerStream
{
public:
    enum class State { Closed, Opening, Paused, Playing };

    // unplayable is called when a sound that was taken cannot reach the server after all.
    explicit SoundServerStream(std::function<void()> unplayable);
    ~SoundServerStream();
    SoundServerStream(const SoundServerStream &) = delete;
    SoundServerStream &operator=(const SoundServerStream &) = delete;

    // Whether the program's event loop can carry the server's messages; nothing plays without.
    static bool usable();
    // Opens the connection and a paused stream for sounds of this kind, unless they are open.
    // False when the server cannot be reached now.
    bool open(const pa_sample_spec &kind);
    // Plays the samples from their start once control is back in the event loop, cutting short
    // the sound before; a stream still opening plays them once it is open. False when the server
    // cannot be reached now.
    bool play(const QByteArray &samples, const pa_sample_spec &kind);
    // Ends the sound playing, or about to, without a word.
    void stop();
    State state() const;

private:
    static void contextChanged(pa_context *context, void *self);
    static void streamChanged(pa_stream *stream, void *self);
    static void drained(pa_stream *stream, int success, void *self);
    bool openStream();
    void startPending();
    void startPosted();
    void failPending();
    void cancelDrain();
    void closeStream();
    void close();

    std::function<void()> m_unplayable;
    pa_glib_mainloop *m_loop;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_sample_spec m_kind{};
    // The end of the sound playing, awaited to pause the stream so that the device may sleep.
    pa_operation *m_drain = nullptr;
    // A sound asked for before its stream was open.
    QByteArray m_pending;
    bool m_hasPending = false;
    bool m_playing = false;
    // What a sound waits for until control is back in the event loop; gone with this.
    QObject m_posted;
    bool m_startPosted = false;
};

} // namespace qtbackend
