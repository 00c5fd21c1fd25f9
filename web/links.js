// Links that start something: the page's address may say what to do once the machine is up,
// in its query or its fragment (the fragment never reaches a server):
//   type=TEXT       text to type (a program, say), as a paste
//   tape=FILE       a tape to play, state=FILE a state to load, rom=FILE,FILE,... ROM images,
//                   each a file of this page's own site
//   speed=1|2|4|8|16, look=plain|lcd
//   embed=1         the screen and the keyboard only, for a frame in another page
// Share makes such a link with the text typed since the page started.
'use strict';

const link_speeds = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4};

function link_parameters(location) {
    const found = new URLSearchParams(location.search);
    const fragment = new URLSearchParams(location.hash.replace(/^#/, ''));
    for (const [name, value] of fragment) found.set(name, value);
    return found;
}

// A file of the page's own site as a File; another site's is refused.
async function same_origin_file(reference) {
    const url = new URL(reference, location.href);
    if (url.origin !== location.origin)
        throw new Error(reference + ' is not on this site; links take only files of this site.');
    const response = await fetch(url);
    if (!response.ok) throw new Error(reference + ' could not be fetched (' + response.status + ').');
    const name = decodeURIComponent(url.pathname.slice(url.pathname.lastIndexOf('/') + 1));
    return new File([await response.blob()], name);
}

// What the link asks for, before the machine starts: speed, look, the embedded form.
function apply_link_settings(parameters, api) {
    const speed = parameters.get('speed');
    if (speed !== null) {
        if (speed in link_speeds)
            api.set_speed(link_speeds[speed]);
        else
            api.note_error('The link\'s speed ' + speed + ' is not one of 1, 2, 4, 8 or 16.');
    }
    const look = parameters.get('look');
    if (look !== null) {
        if (look === 'plain' || look === 'lcd')
            api.set_look(look);
        else
            api.note_error('The link\'s look ' + look + ' is not plain or lcd.');
    }
    if (parameters.get('embed') === '1') document.body.classList.add('embedded');
}

// What the link asks for once the machine runs: images, a state, a tape, then the typing.
async function apply_link_actions(parameters, api) {
    try {
        const roms = parameters.get('rom');
        if (roms) await api.choose_images(await Promise.all(roms.split(',').map(same_origin_file)));
        const state = parameters.get('state');
        if (state) await api.load_state(await same_origin_file(state));
        const tape = parameters.get('tape');
        if (tape) await api.play_tape(await same_origin_file(tape));
    } catch (error) {
        api.note_error(error.message);
    }
    const text = parameters.get('type');
    if (text) api.paste(text);
}

// The page's address with the text to type in its fragment, and the speed and look in use.
function share_link(text, speed, look) {
    const parameters = new URLSearchParams();
    if (text) parameters.set('type', text);
    const factor = Object.keys(link_speeds).find(k => link_speeds[k] === Number(speed));
    if (factor && factor !== '1') parameters.set('speed', factor);
    if (look !== 'plain') parameters.set('look', look);
    const url = new URL(location.href);
    url.search = '';
    url.hash = parameters.toString();
    return url.toString();
}

window.x07_links = {link_parameters, apply_link_settings, apply_link_actions, share_link};
