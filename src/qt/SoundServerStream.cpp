#include "SoundServerStream.h"

#include <QAbstractEventDispatcher>

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <utility>

namespace qtbackend {

namespace {

// What the device holds ahead of what it plays: a new sound is heard after at most this.
constexpr pa_usec_t kLatencyUs = 20000;

// Most requests are sent and forgotten; what comes of them shows in the stream's state.
void forget(pa_operation *operation)
{
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

} // namespace

SoundServerStream::SoundServerStream(std::function<void()> unplayable)
    : m_unplayable(std::move(unplayable)), m_loop(pa_glib_mainloop_new(nullptr))
{
}

SoundServerStream::~SoundServerStream()
{
    close();
    pa_glib_mainloop_free(m_loop);
}

bool SoundServerStream::usable()
{
    // The server's messages are watched for in the default main context, which only the glib
    // event dispatcher runs.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

bool SoundServerStream::open(const pa_sample_spec &kind)
{
    // A server that went away, or was not there, is looked for anew.
    if (m_context != nullptr && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        close();
    }
    if (m_stream != nullptr && (!PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)) ||
                                !pa_sample_spec_equal(&m_kind, &kind))) {
        closeStream();
    }
    m_kind = kind;
    if (m_context == nullptr) {
        m_context = pa_context_new(pa_glib_mainloop_get_api(m_loop), "Mirator");
        if (m_context == nullptr) {
            return false;
        }
        pa_context_set_state_callback(m_context, &SoundServerStream::contextChanged, this);
        // A server is used when there is one; the program never starts one itself.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            close();
            return false;
        }
    }
    if (m_stream == nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        return openStream();
    }
    return true;
}

bool SoundServerStream::openStream()
{
    m_stream = pa_stream_new(m_context, "Shot", &m_kind, nullptr);
    if (m_stream == nullptr) {
        return false;
    }
    pa_stream_set_state_callback(m_stream, &SoundServerStream::streamChanged, this);
    pa_buffer_attr buffer;
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatencyUs, &m_kind));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        closeStream();
        return false;
    }
    return true;
}

bool SoundServerStream::play(const QByteArray &samples, const pa_sample_spec &kind)
{
    if (!open(kind)) {
        return false;
    }
    m_pending = samples;
    m_hasPending = true;
    // Sent once control is back in the event loop, which also hands the server what was sent
    // before: of shots released together only the last is sent, and the memory each sound takes
    // on its way is given back before the next is sent.
    if (!m_startPosted) {
        m_startPosted = true;
        QMetaObject::invokeMethod(
            &m_posted, [this] { startPosted(); }, Qt::QueuedConnection);
    }
    return true;
}

void SoundServerStream::startPosted()
{
    m_startPosted = false;
    if (m_hasPending && m_stream != nullptr && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        startPending();
    }
}

void SoundServerStream::startPending()
{
    const QByteArray samples = std::exchange(m_pending, QByteArray());
    m_hasPending = false;
    cancelDrain();
    // The sound before is dropped, and the whole new one goes to the server at once: it sounds
    // as soon as the device takes the next samples and plays to its end with nothing more to do
    // here.
    forget(pa_stream_flush(m_stream, nullptr, nullptr));
    forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    if (pa_stream_write(m_stream, samples.constData(), static_cast<size_t>(samples.size()), nullptr,
                        0, PA_SEEK_RELATIVE_ON_READ) < 0) {
        m_playing = false;
        if (m_unplayable) {
            m_unplayable();
        }
        return;
    }
    m_playing = true;
    m_drain = pa_stream_drain(m_stream, &SoundServerStream::drained, this);
}

void SoundServerStream::stop()
{
    m_pending.clear();
    m_hasPending = false;
    if (m_playing && m_stream != nullptr && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        cancelDrain();
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
        forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
    }
    m_playing = false;
}

void SoundServerStream::drained(pa_stream *stream, int, void *self)
{
    auto *owner = static_cast<SoundServerStream *>(self);
    forget(std::exchange(owner->m_drain, nullptr));
    owner->m_playing = false;
    // An open stream with nothing to play would keep the device awake.
    forget(pa_stream_cork(stream, 1, nullptr, nullptr));
}

void SoundServerStream::cancelDrain()
{
    if (m_drain != nullptr) {
        pa_operation_cancel(m_drain);
        forget(std::exchange(m_drain, nullptr));
    }
}

void SoundServerStream::failPending()
{
    m_playing = false;
    if (m_hasPending) {
        m_pending.clear();
        m_hasPending = false;
        if (m_unplayable) {
            m_unplayable();
        }
    }
}

void SoundServerStream::contextChanged(pa_context *context, void *self)
{
    auto *owner = static_cast<SoundServerStream *>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && owner->m_stream == nullptr) {
        if (!owner->openStream()) {
            owner->failPending();
        }
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // Gone; the next request connects anew.
        owner->failPending();
    }
}

void SoundServerStream::streamChanged(pa_stream *stream, void *self)
{
    auto *owner = static_cast<SoundServerStream *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY && owner->m_hasPending) {
        owner->startPending();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        owner->failPending();
    }
}

void SoundServerStream::closeStream()
{
    cancelDrain();
    m_playing = false;
    if (m_stream != nullptr) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        if (pa_stream_get_state(m_stream) == PA_STREAM_READY) {
            pa_stream_disconnect(m_stream);
        }
        pa_stream_unref(std::exchange(m_stream, nullptr));
    }
}

void SoundServerStream::close()
{
    closeStream();
    m_pending.clear();
    m_hasPending = false;
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(std::exchange(m_context, nullptr));
    }
}

SoundServerStream::State SoundServerStream::state() const
{
    if (m_context == nullptr || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        return State::Closed;
    }
    if (m_stream == nullptr || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        return m_stream == nullptr || PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))
                   ? State::Opening
                   : State::Closed;
    }
    return m_playing || m_hasPending ? State::Playing : State::Paused;
}

} // namespace qtbackend
