// The browser side of the web platform (web_platform.cpp): canvas drawing, the page's messages and
// the sound device, a looping buffer played by an AudioWorklet.
mergeInto(LibraryManager.library, {
    $X07_SOUND: {
        context: null,
        node: null,
        buffer: null, // the looping buffer as the device plays it, -1 to 1
        rate: 0,
        origin: 0, // sound clock time at which sample 0 first plays (once started)
        started: false,
        // While both halves of the buffer are silent the audio device rests (the context is
        // suspended: a running one costs the browser as much CPU as the whole machine), and the
        // sound clock goes on with the page's clock, so the play position moves as before.
        silent_writes: 0, // the last writes that were all silence, one a half
        resting: false,
        rest_audio: 0, // audio time and page time (seconds) at which the rest began
        rest_page: 0,
        waking: 0, // counts wakes, so that a rest begun meanwhile wins

        // The sound clock in seconds: the audio clock, or while resting the page's clock.
        clock: function() {
            if (!X07_SOUND.resting) return X07_SOUND.context.currentTime;
            return X07_SOUND.rest_audio + performance.now() / 1000 - X07_SOUND.rest_page;
        },

        rest: function() {
            const sound = X07_SOUND;
            if (sound.resting || !sound.started || sound.context.state !== 'running') return;
            sound.rest_audio = sound.context.currentTime;
            sound.rest_page = performance.now() / 1000;
            sound.resting = true;
            sound.context.suspend();
        },

        // Sound is coming: the device runs again, and the origin moves by the time rested, so
        // that the buffer plays on from the position the sound clock has reached.
        wake: function() {
            const sound = X07_SOUND;
            if (!sound.resting) return;
            const context = sound.context;
            const wake = ++sound.waking;
            context.resume().then(() => {
                if (sound.context !== context || wake !== sound.waking || !sound.resting) return;
                sound.origin -= sound.clock() - context.currentTime;
                sound.resting = false;
                if (sound.node) sound.node.port.postMessage({origin: sound.origin});
            }, () => {});
        },

        // Plays the buffer round and round: the sample at audio time t is buffer[floor((t -
        // origin) * rate) mod length], whatever the device's own rate is.
        processor: `
class X07_LOOP extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const o = options.processorOptions;
        this.rate = o.rate;
        this.origin = o.origin;
        this.buffer = o.buffer;
        this.port.onmessage = event => {
            const m = event.data;
            if (m.origin !== undefined) this.origin = m.origin;
            else if (m.data) this.buffer.set(m.data, m.offset);
            else this.buffer.fill(0);
        };
    }
    // The output comes zeroed. The audio clock is read once a block: it is a call into the
    // browser, and per sample it would cost more than all the rest.
    process(inputs, outputs) {
        if (this.origin === null) return true;
        const out = outputs[0][0];
        const buffer = this.buffer;
        const length = buffer.length;
        const step = this.rate / sampleRate;
        let t = (currentTime - this.origin) * this.rate;
        for (let i = 0; i < out.length; i++, t += step)
            if (t >= 0) out[i] = buffer[Math.floor(t) % length];
        return true;
    }
}
registerProcessor('x07-loop', X07_LOOP);
`,
    },

    x07_web_set_title: function(title) {
        if (Module.onTitle) Module.onTitle(UTF8ToString(title));
    },

    x07_web_report_error: function(message) {
        if (Module.onError) Module.onError(UTF8ToString(message));
    },

    x07_web_ask: function(question) {
        return Module.onAsk(UTF8ToString(question)) ? 1 : 0;
    },

    // A file for the user: a copy of the bytes, offered as a download.
    x07_web_download: function(name, bytes, size) {
        Module.onDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
    },

    // What the user keeps, into the browser's stores: a saved machine by key (size -1: the
    // entry goes), an own ROM image, a setting.
    x07_web_store: function(key, bytes, size) {
        Module.onStore(UTF8ToString(key), size < 0 ? null : HEAPU8.slice(bytes, bytes + size));
    },

    // An own ROM image kept, or (size -1) one that went.
    x07_web_store_image: function(name, bytes, size) {
        Module.onStoreImage(UTF8ToString(name), size < 0 ? null : HEAPU8.slice(bytes, bytes + size));
    },

    x07_web_store_setting: function(key, value) {
        Module.onStoreSetting(UTF8ToString(key), UTF8ToString(value));
    },

    x07_web_draw: function(pixels, width, height) {
        const canvas = Module.canvas;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                    width, height);
        canvas.getContext('2d').putImageData(image, 0, 0);
    },

    x07_web_sound_open__deps: ['$X07_SOUND'],
    x07_web_sound_open: function(rate, samples) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context || !window.AudioWorkletNode) return 0;
        let context;
        try {
            // The looping buffer's halves are 100 ms or more, so the device's larger buffers
            // cost no timing, and they halve the CPU the audio thread takes.
            context = new Context({latencyHint: 'playback'});
        } catch (error) {
            return 0;
        }
        X07_SOUND.context = context;
        X07_SOUND.buffer = new Float32Array(samples);
        X07_SOUND.rate = rate;
        X07_SOUND.origin = 0;
        X07_SOUND.started = false;
        X07_SOUND.silent_writes = 0;
        X07_SOUND.resting = false;
        const url = URL.createObjectURL(new Blob([X07_SOUND.processor], {type: 'text/javascript'}));
        context.audioWorklet.addModule(url).then(() => {
            URL.revokeObjectURL(url);
            if (X07_SOUND.context !== context) return;
            const node = new AudioWorkletNode(context, 'x07-loop', {
                numberOfInputs: 0,
                outputChannelCount: [1],
                processorOptions: {
                    rate,
                    origin: X07_SOUND.started ? X07_SOUND.origin : null,
                    buffer: X07_SOUND.buffer,
                },
            });
            node.connect(context.destination);
            X07_SOUND.node = node;
        }, () => {});
        // Browsers start sound only after the user has done something on the page (a rest
        // ends only when sound comes). A device closed meanwhile (the machine started again)
        // is no fault.
        Module.resumeSound = () => {
            if (context.state === 'suspended' && !X07_SOUND.resting) context.resume().catch(() => {});
        };
        return 1;
    },

    x07_web_sound_start__deps: ['$X07_SOUND'],
    x07_web_sound_start: function() {
        X07_SOUND.origin = X07_SOUND.clock();
        X07_SOUND.started = true;
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({origin: X07_SOUND.origin});
    },

    x07_web_sound_position__deps: ['$X07_SOUND'],
    x07_web_sound_position: function() {
        if (!X07_SOUND.started) return 0;
        const t = X07_SOUND.clock() - X07_SOUND.origin;
        return Math.floor(t * X07_SOUND.rate) % X07_SOUND.buffer.length;
    },

    x07_web_sound_write__deps: ['$X07_SOUND'],
    x07_web_sound_write: function(offset, data, count) {
        const buffer = X07_SOUND.buffer;
        count = Math.min(count, buffer.length - offset);
        if (offset < 0 || count <= 0) return;
        const part = new Float32Array(count);
        let silent = true;
        for (let i = 0; i < count; i++) {
            part[i] = HEAP16[(data >> 1) + i] / 32768;
            if (part[i] !== 0) silent = false;
        }
        buffer.set(part, offset);
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({offset, data: part}, [part.buffer]);
        X07_SOUND.silent_writes = silent ? X07_SOUND.silent_writes + 1 : 0;
        if (!silent) X07_SOUND.wake();
        else if (X07_SOUND.silent_writes >= 2) X07_SOUND.rest();
    },

    x07_web_sound_silence__deps: ['$X07_SOUND'],
    x07_web_sound_silence: function() {
        X07_SOUND.buffer.fill(0);
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({});
        X07_SOUND.silent_writes = 2;
        X07_SOUND.rest();
    },

    x07_web_sound_close__deps: ['$X07_SOUND'],
    x07_web_sound_close: function() {
        if (X07_SOUND.node) X07_SOUND.node.disconnect();
        if (X07_SOUND.context) X07_SOUND.context.close();
        X07_SOUND.context = X07_SOUND.node = X07_SOUND.buffer = null;
        X07_SOUND.started = X07_SOUND.resting = false;
        Module.resumeSound = null;
    },
});
