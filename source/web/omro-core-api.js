// The JavaScript side of omro-core (web/omro-core.d.ts): a thin wrapper over the module's C functions,
// which hand back JSON and bytes. It decides nothing: every rule and text comes from the C++.
// Runs inside the module's factory (--post-js): the object the factory resolves with is the interface.
(function () {
  var page = {
    queue: [],
    stopRequested: false,
    uploading: false,
    sink: null,
    sendFailed: false,
    // A send that throws (MIDIOutput.send's InvalidStateError once the port is gone) must not unwind the
    // suspended module: the message is lost, as on a cable pulled out, and present() says so next.
    send: function (bytes, timestamp) {
      try { page.sink.send(bytes, timestamp); } catch (error) { page.sendFailed = true; }
    },
    present: function () {
      var failed = page.sendFailed;
      page.sendFailed = false;
      return !failed && (!page.sink.isConnected || page.sink.isConnected());
    },
    progress: function (value, total) { if (page.sink.onProgress) page.sink.onProgress(value, total); },
    status: function (text) { if (page.sink.onStatus) page.sink.onStatus(text); },
    nextSize: function () { return page.queue.length ? page.queue[0].length : -1; },
    take: function () { return page.queue.shift(); }
  };
  Module["omroPage"] = page;

  var productCodes = { X: 94, XS: 130 };
  var noProductCode = 2000;

  // While an upload is suspended in a poll the module must not be entered.
  function enter() {
    if (page.uploading) throw new Error("the firmware upload is running");
  }

  function call(name, returns, types, args) {
    enter();
    return ccall(name, returns, types, args);
  }

  function json(name, types, args) {
    return JSON.parse(call(name, "string", types || [], args || []));
  }

  function replyBytes() {
    var pointer = _omro_reply_bytes();
    return HEAPU8.slice(pointer, pointer + _omro_reply_size());
  }

  // Runs f with the bytes copied into the module's heap.
  function withBytes(bytes, f) {
    var size = bytes ? bytes.length : 0;
    var pointer = _malloc(Math.max(1, size));
    if (size) HEAPU8.set(bytes, pointer);
    try { return f(pointer, size); } finally { _free(pointer); }
  }

  function codeOf(product) {
    return typeof product === "number" ? product : (productCodes[product] || noProductCode);
  }

  function numberOr(value) {
    return value === undefined || value === null ? -1 : value;
  }

  // Before the factory's promise hands the interface on: the model and the catalogue.
  var chained = Module["onRuntimeInitialized"];
  Module["onRuntimeInitialized"] = function () {
    _omro_init();
    var catalogue = json("omro_catalogue");
    Module["modes"] = catalogue.modes;
    Module["products"] = catalogue.products;
    Module["about"] = catalogue.about;
    Module["wizardTexts"] = json("omro_wizard_texts");
    if (chained) chained();
  };
  Object.defineProperty(Module, "uploading", { get: function () { return page.uploading; } });

  Module["state"] = function () {
    var state = json("omro_state");
    delete state.ok;
    return state;
  };
  Module["setMode"] = function (mode) { return json("omro_set_mode", ["string"], [mode]); };
  Module["setProduct"] = function (product) { return json("omro_set_product", ["string"], [product]); };
  Module["resetMap"] = function () { call("omro_reset_map", null, [], []); };
  Module["forgetHistory"] = function () { call("omro_forget_history", null, [], []); };
  Module["undo"] = function () { return call("omro_undo", "number", [], []) === 1; };
  Module["redo"] = function () { return call("omro_redo", "number", [], []) === 1; };

  Module["load"] = function (bytes, fileName) {
    enter();
    return withBytes(bytes, function (pointer, size) {
      return json("omro_load", ["string", "number", "number"], [fileName || "mapping.omro", pointer, size]);
    });
  };
  Module["fileMode"] = function (bytes, fileName) {
    enter();
    return withBytes(bytes, function (pointer, size) {
      return json("omro_file_mode", ["string", "number", "number"], [fileName || "mapping.omro", pointer, size]);
    });
  };
  Module["save"] = function () {
    var reply = json("omro_save");
    if (reply.ok) reply.bytes = replyBytes();
    return reply;
  };

  Module["controls"] = function () { return json("omro_controls"); };
  Module["control"] = function (id) { return json("omro_control", ["number"], [id]); };
  Module["choices"] = function (id) { return json("omro_choices", ["number"], [id]); };
  Module["setControl"] = function (id, change) {
    change = change || {};
    return json("omro_set_control", ["number", "number", "number", "number"],
                [id, numberOr(change.type), numberOr(change.channel), numberOr(change.value)]);
  };
  Module["sharedMessages"] = function () { return json("omro_shared_messages"); };
  Module["touchedControls"] = function (bytes) {
    enter();
    return withBytes(bytes, function (pointer, size) {
      return json("omro_touched_controls", ["number", "number"], [pointer, size]);
    });
  };
  Module["geometry"] = function () { return json("omro_geometry"); };
  Module["controlList"] = function () { return json("omro_control_list"); };

  Module["transfer"] = function () {
    var reply = json("omro_transfer");
    if (!reply.ok) return reply;
    return { ok: true, messages: reply.messages.map(function (m) {
      return { bytes: Uint8Array.from(m[0]), pauseAfterMs: m[1] };
    }) };
  };

  Module["identifyProduct"] = function (portName) {
    var identity = json("omro_identify", ["string"], [portName]);
    delete identity.ok;
    return identity;
  };
  Module["surfaceModelOfPort"] = function (portName) {
    var code = call("omro_surface_model_of_port", "number", ["string"], [portName]);
    return code === productCodes.X ? "X" : code === productCodes.XS ? "XS" : null;
  };
  Module["checkPortFitsSurfaceModel"] = function (portName) {
    return json("omro_check_port_fits", ["string"], [portName]);
  };
  Module["isUpgradePortName"] = function (portName) {
    return call("omro_is_upgrade_port_name", "number", ["string"], [portName]) === 1;
  };

  Module["connectChoice"] = function (portName, product) {
    var reply = json("omro_connect_choice", ["string", "number"], [portName, codeOf(product)]);
    delete reply.ok;
    return reply;
  };

  Module["checkFirmwareImage"] = function (product, fileName, image) {
    enter();
    return withBytes(image, function (pointer, size) {
      return json("omro_check_image", ["number", "string", "number", "number"], [codeOf(product), fileName, pointer, size]);
    });
  };
  Module["firmwareCatalogueUrl"] = function (product) {
    return json("omro_catalogue_url", ["number"], [codeOf(product)]);
  };
  Module["firmwareReleases"] = function (product, answer) {
    enter();
    var body = answer && answer.body ? answer.body : new Uint8Array(0);
    return withBytes(body, function (pointer, size) {
      return json("omro_firmware_releases", ["number", "number", "number", "number", "number"],
                  [codeOf(product), answer ? 1 : 0, answer ? answer.status : 0, pointer, size]);
    });
  };
  Module["upgradeRequests"] = function (product) {
    return json("omro_upgrade_requests", ["number"], [codeOf(product)]).map(function (m) { return Uint8Array.from(m); });
  };

  Module["receive"] = function (bytes) {
    if (page.uploading) page.queue.push(Uint8Array.from(bytes));
  };
  Module["stopUpload"] = function () {
    if (page.uploading) page.stopRequested = true;
  };

  Module["upload"] = function (options) {
    enter();
    var size = options.image.length;
    var pointer = _malloc(Math.max(1, size));
    HEAPU8.set(options.image, pointer);
    page.sink = options;
    page.queue = [];
    page.stopRequested = false;
    page.sendFailed = false;
    page.uploading = true;
    var running = ccall("omro_upload", "string", ["number", "string", "string", "number", "number", "number"],
                        [codeOf(options.product), options.portName, options.fileName, pointer, size,
                         options.pollMilliseconds || 0], { async: true });
    return Promise.resolve(running).then(function (reply) {
      return JSON.parse(reply);
    }).finally(function () {
      page.uploading = false;
      page.sink = null;
      page.queue = [];
      _free(pointer);
    });
  };
})();
