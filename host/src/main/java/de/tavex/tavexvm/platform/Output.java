package de.tavex.tavexvm.platform;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/**
 * The seven outputs: relays R1..R5 (outputs 0..4) and the signal outputs A1
 * and A2 (outputs 5 and 6). The firmware writes each as a value of a type
 * (0x100: a percentage 0..100; 0x04: the second signal mode of A1 and A2).
 * The host keeps the current value and the changes (the last
 * {@link #HISTORY_LIMIT}; a run of days would otherwise fill the memory).
 */
public class Output implements PlatformComponent {
    /** How many changes the history keeps; older ones are dropped. */
    public static final int HISTORY_LIMIT = 10_000;

    /** One write of the firmware. */
    public record Change(int output, int type, int value) {}

    private final int[] typeMasks;
    private final int[] values;
    private final int[] types;
    private final ArrayDeque<Change> history = new ArrayDeque<>();
    private volatile Consumer<Change> listener;

    public Output(int[] typeMasks) {
        this.typeMasks = typeMasks.clone();
        this.values = new int[typeMasks.length];
        this.types = new int[typeMasks.length];
    }

    public void setOutputValueForType(int output, int type, int value) {
        Change change = new Change(output, type, value);
        synchronized (values) {
            if (output < 0 || output >= values.length)
                throw new IndexOutOfBoundsException("no output " + output);
            boolean changed = values[output] != value || types[output] != type;
            values[output] = value;
            types[output] = type;
            if (!changed) return;
            if (history.size() >= HISTORY_LIMIT) history.removeFirst();
            history.add(change);
        }
        Consumer<Change> l = listener;
        if (l != null) l.accept(change);
    }

    public int getValue(int output) {
        synchronized (values) {
            return values[output];
        }
    }

    public int getType(int output) {
        synchronized (values) {
            return types[output];
        }
    }

    public int getCount() { return values.length; }
    public int[] getTypeMasks() { return typeMasks.clone(); }

    /** The changes of the outputs' values and types, in order (the last {@link #HISTORY_LIMIT}). */
    public List<Change> getHistory() {
        synchronized (values) {
            return new ArrayList<>(history);
        }
    }

    public void setListener(Consumer<Change> listener) { this.listener = listener; }

    /** One line for the terminal: "R1 on  R2 off ... A1 40% A2 0%". */
    public String describe() {
        StringBuilder sb = new StringBuilder();
        synchronized (values) {
            for (int i = 0; i < values.length; i++) {
                if (sb.length() > 0) sb.append("  ");
                if (i < 5) sb.append('R').append(i + 1).append(values[i] > 0 ? " on " + values[i] + "%" : " off");
                else sb.append('A').append(i - 4).append(' ').append(values[i])
                        .append(types[i] == 0x04 ? " (mode 2)" : "%");
            }
        }
        return sb.toString();
    }
}
