package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.util.ArrayDeque;
import java.util.Deque;
import java.util.function.LongSupplier;

/**
 * The seven front buttons, pressed from the keyboard during a run or by a
 * script in tests. The firmware samples them by index (0..6) on every 20 ms
 * interrupt.
 *
 * A script is a list of steps run in host ticks (20 ms each) from the moment
 * it is given: "press N", "release N", "tap N" (press, and release one tick
 * later) and "wait T" (T ticks). Example: "press 5", "wait 260", "release 5".
 */
public class Buttons implements PlatformComponent {
    private final int[] ids;
    private final int[] states;
    private final Deque<Step> script = new ArrayDeque<>();
    private LongSupplier ticks = () -> 0;
    private long scriptTick;

    private record Step(long atTick, int button, boolean pressed) {}

    public Buttons(int[] ids) {
        this.ids = ids.clone();
        this.states = new int[ids.length];
    }

    @Override
    public void attach(Controller controller) {
        Platform platform = controller.getPlatform();
        synchronized (states) {
            ticks = platform::getTicksTimer;
        }
    }

    /** Non-zero while the button (index 0..6) is pressed. */
    public int getButtonState(int button) {
        synchronized (states) {
            runScript();
            return button >= 0 && button < states.length ? states[button] : 0;
        }
    }

    /** Every button in one read: bit i set while button i is pressed. */
    public int getButtonStates() {
        synchronized (states) {
            runScript();
            int pressed = 0;
            for (int i = 0; i < states.length && i < 32; i++) if (states[i] != 0) pressed |= 1 << i;
            return pressed;
        }
    }

    public void setPressed(int button, boolean pressed) {
        synchronized (states) {
            if (button >= 0 && button < states.length) states[button] = pressed ? 1 : 0;
        }
    }

    public boolean isPressed(int button) {
        synchronized (states) {
            return button >= 0 && button < states.length && states[button] != 0;
        }
    }

    public int getCount() { return ids.length; }
    public int[] getIds() { return ids.clone(); }

    /** Appends the steps to the script; they run from the current tick (or after the steps still waiting). */
    public void script(String... steps) {
        synchronized (states) {
            long now = ticks.getAsLong();
            if (script.isEmpty() || scriptTick < now) scriptTick = now;
            for (String raw : steps) {
                String[] words = raw.trim().split("\\s+");
                if (words.length != 2) throw new IllegalArgumentException("bad step: " + raw);
                long n = Long.parseLong(words[1]);
                switch (words[0]) {
                    case "press" -> script.add(new Step(scriptTick, button(n), true));
                    case "release" -> script.add(new Step(scriptTick, button(n), false));
                    case "tap" -> {
                        script.add(new Step(scriptTick, button(n), true));
                        scriptTick++;
                        script.add(new Step(scriptTick, button(n), false));
                    }
                    case "wait" -> {
                        if (n < 0) throw new IllegalArgumentException("bad step: " + raw);
                        scriptTick += n;
                    }
                    default -> throw new IllegalArgumentException("bad step: " + raw);
                }
            }
            runScript();
        }
    }

    /** True while steps of the script are still to come. */
    public boolean isScriptRunning() {
        synchronized (states) {
            runScript();
            return !script.isEmpty();
        }
    }

    /** The tick at which the last step of the script falls. */
    public long getScriptEnd() {
        synchronized (states) {
            return scriptTick;
        }
    }

    private int button(long n) {
        if (n < 0 || n >= states.length) throw new IllegalArgumentException("no button " + n);
        return (int) n;
    }

    private void runScript() {
        long now = ticks.getAsLong();
        while (!script.isEmpty() && script.peekFirst().atTick() <= now) {
            Step s = script.removeFirst();
            states[s.button()] = s.pressed() ? 1 : 0;
        }
    }
}
