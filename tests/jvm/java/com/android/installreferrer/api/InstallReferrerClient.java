package com.android.installreferrer.api;

import android.content.Context;
import android.os.RemoteException;

/** The store library's client, far enough for the game's plugin to compile against. */
public abstract class InstallReferrerClient {
    public static final class InstallReferrerResponse {
        public static final int SERVICE_DISCONNECTED = -1;
        public static final int OK = 0;
        public static final int SERVICE_UNAVAILABLE = 1;
        public static final int FEATURE_NOT_SUPPORTED = 2;
        public static final int DEVELOPER_ERROR = 3;

        private InstallReferrerResponse() {}
    }

    public static final class Builder {
        private Builder() {}

        public InstallReferrerClient build() {
            throw new UnsupportedOperationException("no store on this machine");
        }
    }

    public static Builder newBuilder(Context context) {
        return new Builder();
    }

    public abstract void startConnection(InstallReferrerStateListener listener);

    public abstract ReferrerDetails getInstallReferrer() throws RemoteException;

    public abstract void endConnection();
}
