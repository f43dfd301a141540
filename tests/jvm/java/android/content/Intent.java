package android.content;

import android.net.Uri;
import android.os.Parcelable;
import com.vornik.standin.Recorder;

/** Records how it is built; startActivity shows what it holds in the end. */
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;
    public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;

    private final String action;
    private Uri data;
    private String type;
    private int flags;
    private String component;

    public Intent(String action) {
        this.action = action;
        Recorder.record("new Intent(" + action + ")");
    }

    public Intent setDataAndType(Uri data, String type) {
        Recorder.record("setDataAndType(" + data + ", " + type + ")");
        this.data = data;
        this.type = type;
        return this;
    }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public Intent addFlags(int flags) {
        Recorder.record("addFlags(0x" + Integer.toHexString(flags) + ")");
        this.flags |= flags;
        return this;
    }

    public Intent setClassName(String packageName, String className) {
        Recorder.record("setClassName(" + packageName + ", " + className + ")");
        component = packageName + "/" + className;
        return this;
    }

    public Intent setPackage(String packageName) {
        return this;
    }

    public Intent putExtra(String name, String value) {
        return this;
    }

    public Intent putExtra(String name, Parcelable value) {
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        return target;
    }

    @Override
    public String toString() {
        return "Intent{" + action + " " + data + " " + type + " flags=0x" + Integer.toHexString(flags)
                + (component != null ? " " + component : "") + "}";
    }
}
