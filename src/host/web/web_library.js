// The browser side of the web platform (web_platform.cpp): canvas drawing, the page's messages and
// the sound device, a looping buffer played by an AudioWorklet.
mergeInto(LibraryManager.library, {
    $X07_SOUND: {
        context: null,
        node: null,
        buffer: null, // the looping buffer as the device plays it, -1 to 1
        rate: 0,
        origin: 0, // audio clock time at which sample 0 first plays (once started)
        started: false,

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
        // Browsers start sound only after the user has done something on the page.
        Module.resumeSound = () => {
            if (context.state === 'suspended') context.resume();
        };
        return 1;
    },

    x07_web_sound_start__deps: ['$X07_SOUND'],
    x07_web_sound_start: function() {
        X07_SOUND.origin = X07_SOUND.context.currentTime;
        X07_SOUND.started = true;
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({origin: X07_SOUND.origin});
    },

    x07_web_sound_position__deps: ['$X07_SOUND'],
    x07_web_sound_position: function() {
        if (!X07_SOUND.started) return 0;
        const t = X07_SOUND.context.currentTime - X07_SOUND.origin;
        return Math.floor(t * X07_SOUND.rate) % X07_SOUND.buffer.length;
    },

    x07_web_sound_write__deps: ['$X07_SOUND'],
    x07_web_sound_write: function(offset, data, count) {
        const buffer = X07_SOUND.buffer;
        count = Math.min(count, buffer.length - offset);
        if (offset < 0 || count <= 0) return;
        const part = new Float32Array(count);
        for (let i = 0; i < count; i++) part[i] = HEAP16[(data >> 1) + i] / 32768;
        buffer.set(part, offset);
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({offset, data: part}, [part.buffer]);
    },

    x07_web_sound_silence__deps: ['$X07_SOUND'],
    x07_web_sound_silence: function() {
        X07_SOUND.buffer.fill(0);
        if (X07_SOUND.node) X07_SOUND.node.port.postMessage({});
    },

    x07_web_sound_close__deps: ['$X07_SOUND'],
    x07_web_sound_close: function() {
        if (X07_SOUND.node) X07_SOUND.node.disconnect();
        if (X07_SOUND.context) X07_SOUND.context.close();
        X07_SOUND.context = X07_SOUND.node = X07_SOUND.buffer = null;
        X07_SOUND.started = false;
        Module.resumeSound = null;
    },
});
