// A stage while a block runs through it.
#pragma once

// The stage's design is read where it lives; its state is held apart, in a
// local the compiler keeps in registers for the whole loop. The host's
// buffers are floats too, and writing them would otherwise force the state
// back through memory on every sample. The state goes back into the stage
// when the run ends.
template <typename Stage>
struct Running {
    Stage& stage;
    typename Stage::State state;

    explicit Running(Stage& running) : stage(running), state(running.state) {}
    ~Running() { stage.state = state; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    template <typename Sample>
    Sample process(Sample x)
    {
        return stage.process(x, state);
    }
};
