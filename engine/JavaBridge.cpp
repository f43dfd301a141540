/*
 * Calls Java from C++ through JNI, and takes messages from Java back to the Messenger. The public
 * methods are thin: each picks a kind of member and a signature for Access, which checks the
 * target and passes on to ReadField or Invoke, and then picks one part of the Result. Java
 * exceptions are cleared and rethrown as JavaError. Values that outlive a call are held as global
 * references, while local ones are released as soon as they go out of scope. A VM must be attached
 * before any call, and the VM pointer and the app's class loader are shared by all of them.
 */
#include "engine/JavaBridge.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/Debug.h"
#include "engine/Messenger.h"
#include "engine/Utf16.h"

#if __has_include(<jni.h>)
#include <jni.h>
#define BP_HAVE_JNI 1
#endif
#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace engine {

namespace {

enum class Member { Method, StaticMethod, Constructor, Field, StaticField };

struct Result {
    std::int64_t number = 0;
    JavaObject object;
    std::string text;  // when the value is a java.lang.String
};

#ifdef BP_HAVE_JNI

// Builds the start of error messages, such as "field currentActivity" or "method <init>".
std::string Where(Member member, std::string_view name) {
    const bool isField = member == Member::Field || member == Member::StaticField;
    return std::string(isField ? "field " : "method ") + std::string(member == Member::Constructor ? "<init>" : name);
}

// Atomic because references may be released, and threads may end, on other threads than the one
// that attaches or detaches. The pointer is not owned.
std::atomic<JavaVM*> gVm{nullptr};

// The app's class loader: a thread that native code attached sees only the system classes.
JavaObject& AppClassLoader() {
    // Null until AttachSdlVm fills it, and again after DetachVm. FindClassImpl treats null as
    // having no second place to look.
    static JavaObject loader;
    return loader;
}

// A thread we attached is detached when it ends, or the VM could never shut down.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        // A VM that has been given up or replaced in the meantime must not be called, so the
        // pointer is compared first.
        if (vm != nullptr && gVm.load() == vm) {
            vm->DetachCurrentThread();
        }
    }
};

// The NDK's jni.h and the JDK's disagree on the type of AttachCurrentThread's first argument.
template <class AttachFunction>
jint AttachThread(AttachFunction attach, JavaVM* vm, JNIEnv** env) {
    // The choice depends on the template parameter, so the branch that does not fit this jni.h is
    // never instantiated and need not compile.
    if constexpr (std::is_invocable_v<AttachFunction, JavaVM*, JNIEnv**, void*>) {
        return attach(vm, env, nullptr);
    } else {
        return attach(vm, reinterpret_cast<void**>(env), nullptr);
    }
}

// A JNIEnv belongs to one thread, so it is asked for afresh and must not be stored or passed to
// another thread. A thread the VM does not know is attached here on first use.
JNIEnv* Env() {
    JavaVM* vm = gVm.load();
    if (vm == nullptr) {
        throw JavaError("no Java VM is attached");
    }
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status == JNI_EDETACHED && AttachThread(vm->functions->AttachCurrentThread, vm, &env) == JNI_OK) {
        // Constructed only on threads that this function attached. Threads the VM already knew
        // return above, and are not ours to detach.
        thread_local ThreadDetacher detacher;
        detacher.vm = vm;
        return env;
    }
    throw JavaError("this thread cannot reach the Java VM");
}

// Owns one local reference. The VM frees local references by itself only when a native method
// returns to Java or the thread detaches, so on a long-lived native thread they would pile up
// without this.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_ != nullptr) {
            env_->DeleteLocalRef(ref_);
        }
    }
    // The source is left null, so the reference is deleted once.
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// A null string becomes an empty one. The UTF-16 units are copied out and converted here because
// JNI's own UTF calls use a modified UTF-8, which writes characters beyond the basic plane as two
// surrogates.
std::string ToUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return {};
    }
    static_assert(sizeof(jchar) == sizeof(char16_t));
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

// Needs the pending exception cleared beforehand, since it calls into Java. If toString is not
// found or throws in turn, that new exception is cleared too and a fixed text is returned.
std::string DescribeThrowable(JNIEnv* env, jthrowable thrown) {
    LocalRef type(env, env->GetObjectClass(thrown));
    jmethodID toString = env->GetMethodID(static_cast<jclass>(type.get()), "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
        LocalRef text(env, env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck()) {
            return ToUtf8(env, static_cast<jstring>(text.get()));
        }
    }
    env->ExceptionClear();
    return "a Java exception";
}

// Clears a pending Java exception and throws it on as a JavaError.
void CheckPending(JNIEnv* env, const std::string& where) {
    if (!env->ExceptionCheck()) {
        return;
    }
    // The reference is taken before clearing, because afterwards the VM no longer hands out the
    // exception. Clearing comes before DescribeThrowable, since most JNI functions may not be
    // called while one is pending.
    LocalRef thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    throw JavaError(where + ": " + DescribeThrowable(env, static_cast<jthrowable>(thrown.get())));
}

// Gives back a reference that outlives the local one and may be used on any thread; the caller
// still owns the local. A null local gives an empty JavaObject.
JavaObject MakeGlobal(JNIEnv* env, jobject local) {
    if (local == nullptr) {
        return {};
    }
    jobject global = env->NewGlobalRef(local);
    if (global == nullptr) {
        CheckPending(env, "NewGlobalRef");
        throw JavaError("the Java VM has no room for another reference");
    }
    JavaVM* vm = gVm.load();
    // The last owner may let go on any thread, so the deleter gets its own JNIEnv through Env,
    // which may attach that thread. The VM is captured so that a reference from an earlier VM is
    // never passed to a later one.
    return JavaObject(std::shared_ptr<void>(global, [vm](void* ref) {
        if (vm != gVm.load()) {
            return;  // that VM is no longer ours to call
        }
        try {
            Env()->DeleteGlobalRef(static_cast<jobject>(ref));
        } catch (const JavaError&) {
            // This thread cannot reach the VM: the reference stays with it.
        }
    }));
}

// Goes through UTF-16 for the same reason as ToUtf8: NewStringUTF expects modified UTF-8 and a
// terminating zero, and a string_view promises neither.
LocalRef NewJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    if (units.size() > static_cast<std::size_t>(INT_MAX)) {
        throw JavaError("a text too long for Java");
    }
    LocalRef made(env, env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size())));
    CheckPending(env, "new String");
    return made;
}

// One body for all primitive arrays: make and fill are the matching JNIEnv members, such as
// NewByteArray with SetByteArrayRegion. The length is checked because Java array sizes are signed
// 32-bit.
template <class Element, class ArrayType>
LocalRef NewJavaArray(JNIEnv* env, std::span<const Element> values, ArrayType (JNIEnv::*make)(jsize),
                      void (JNIEnv::*fill)(ArrayType, jsize, jsize, const Element*)) {
    if (values.size() > static_cast<std::size_t>(INT_MAX)) {
        throw JavaError("an array too long for Java");
    }
    const auto length = static_cast<jsize>(values.size());
    LocalRef made(env, (env->*make)(length));
    // Has to come before the fill: when the VM is out of memory the array is null and an exception
    // is pending.
    CheckPending(env, "new array");
    (env->*fill)(static_cast<ArrayType>(made.get()), 0, length, values.data());
    CheckPending(env, "array fill");
    return made;
}

// --- Signatures ------------------------------------------------------------------------

// Takes one type off the front of rest; empty when it is malformed.
std::string_view TakeType(std::string_view& rest) {
    // Passes over the array brackets, then takes one element type. From "[Ljava/lang/String;I)V"
    // it takes the 19 characters up to the semicolon and leaves "I)V". Brackets with nothing after
    // them, an L without a semicolon and the empty name "L;" are refused.
    std::size_t end = 0;
    while (end < rest.size() && rest[end] == '[') {
        ++end;
    }
    if (end >= rest.size()) {
        return {};
    }
    if (rest[end] == 'L') {
        const std::size_t semicolon = rest.find(';', end);
        if (semicolon == std::string_view::npos || semicolon == end + 1) {
            return {};
        }
        end = semicolon + 1;
    } else if (std::string_view("ZBCSIJFD").find(rest[end]) != std::string_view::npos) {
        ++end;
    } else {
        return {};
    }
    const std::string_view type = rest.substr(0, end);
    rest.remove_prefix(end);
    return type;
}

// The views point into the signature text that was parsed, which has to outlive this struct.
struct MethodSignature {
    std::vector<std::string_view> parameters;
    std::string_view result;
};

[[noreturn]] void Malformed(std::string_view signature) {
    throw JavaError("malformed signature \"" + std::string(signature) + "\"");
}

// "(I[J)V" gives the parameters "I" and "[J" and the result "V". Checking here turns a mistyped
// signature into a clear JavaError before any lookup in the VM.
MethodSignature ParseMethod(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') {
        Malformed(signature);
    }
    MethodSignature parsed;
    std::string_view rest = signature.substr(1);
    while (!rest.empty() && rest.front() != ')') {
        const std::string_view type = TakeType(rest);
        if (type.empty()) {
            Malformed(signature);
        }
        parsed.parameters.push_back(type);
    }
    if (rest.empty()) {
        Malformed(signature);
    }
    rest.remove_prefix(1);
    // V is allowed only as a result, so it is matched here and not by TakeType. It stays in rest,
    // hence the exception for it below; for other types a remainder is an error, as in "()II".
    parsed.result = rest == "V" ? rest : TakeType(rest);
    if (parsed.result.empty() || (parsed.result != "V" && !rest.empty())) {
        Malformed(signature);
    }
    return parsed;
}

std::string_view ParseField(std::string_view signature) {
    std::string_view rest = signature;
    const std::string_view type = TakeType(rest);
    if (type.empty() || !rest.empty()) {
        Malformed(signature);
    }
    return type;
}

// Expects a type that is not empty, which the parsers guarantee.
bool IsReference(std::string_view type) { return type.front() == 'L' || type.front() == '['; }
bool IsString(std::string_view type) { return type == "Ljava/lang/String;"; }
// Parameter types that a new Java String can be passed to.
bool TakesText(std::string_view type) {
    return IsString(type) || type == "Ljava/lang/CharSequence;" || type == "Ljava/lang/Object;";
}

// --- Arguments ---------------------------------------------------------------------------

// The jvalues of one call and the local references made for them.
class Arguments {
public:
    Arguments(JNIEnv* env, const std::string& where, const std::vector<std::string_view>& types,
              std::span<const JavaArg> args) {
        // Checked before anything is converted, because JNI does not know how many values it was
        // given and would read past the end.
        if (args.size() != types.size()) {
            throw JavaError(where + " takes " + std::to_string(types.size()) + " arguments, not " +
                            std::to_string(args.size()));
        }
        values_.reserve(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            values_.push_back(Convert(env, where, types[i], args[i], i));
        }
    }
    const jvalue* data() const { return values_.data(); }

private:
    jvalue Convert(JNIEnv* env, const std::string& where, std::string_view type, const JavaArg& arg,
                   std::size_t index) {
        // Types must match exactly and nothing is widened: a 32-bit argument for a J parameter is
        // refused, because JNI would otherwise read the wrong member of the union. Parameters of
        // type B, C, S, F or D have no branch here and end in the error.
        jvalue value{};
        if (type == "Z" && std::holds_alternative<bool>(arg)) {
            value.z = std::get<bool>(arg) ? JNI_TRUE : JNI_FALSE;
        } else if (type == "I" && std::holds_alternative<std::int32_t>(arg)) {
            value.i = std::get<std::int32_t>(arg);
        } else if (type == "J" && std::holds_alternative<std::int64_t>(arg)) {
            value.j = std::get<std::int64_t>(arg);
        } else if (IsReference(type) && std::holds_alternative<std::nullptr_t>(arg)) {
            value.l = nullptr;
        } else if (IsReference(type) && std::holds_alternative<JavaObject>(arg)) {
            value.l = static_cast<jobject>(std::get<JavaObject>(arg).get());
        } else if (TakesText(type) && std::holds_alternative<std::string_view>(arg)) {
            value.l = Keep(NewJavaString(env, std::get<std::string_view>(arg)));
        } else if (type == "[B" && std::holds_alternative<std::span<const std::uint8_t>>(arg)) {
            const auto bytes = std::get<std::span<const std::uint8_t>>(arg);
            const std::span<const jbyte> signedBytes(reinterpret_cast<const jbyte*>(bytes.data()), bytes.size());
            value.l = Keep(NewJavaArray(env, signedBytes, &JNIEnv::NewByteArray, &JNIEnv::SetByteArrayRegion));
        } else if (type == "[J" && std::holds_alternative<std::span<const std::int64_t>>(arg)) {
            const auto longs = std::get<std::span<const std::int64_t>>(arg);
            static_assert(sizeof(jlong) == sizeof(std::int64_t));
            const std::span<const jlong> javaLongs(reinterpret_cast<const jlong*>(longs.data()), longs.size());
            value.l = Keep(NewJavaArray(env, javaLongs, &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion));
        } else {
            throw JavaError(where + ": argument " + std::to_string(index + 1) + " does not fit type " +
                            std::string(type));
        }
        return value;
    }

    // Holds the reference until the Arguments object is destroyed, so that object has to live
    // until the Java call has returned. Growing the vector moves the LocalRefs but leaves the
    // handles already stored in values_ unchanged.
    jobject Keep(LocalRef ref) {
        locals_.push_back(std::move(ref));
        return locals_.back().get();
    }

    std::vector<jvalue> values_;
    std::vector<LocalRef> locals_;
};

// --- Member access -----------------------------------------------------------------------

void TakeReference(JNIEnv* env, std::string_view type, jobject value, Result& result) {
    // Goes by the declared type, not the object's real class: a String returned from a method
    // declared to give Object ends up in object, not in text. A null String becomes empty text.
    if (IsString(type)) {
        result.text = ToUtf8(env, static_cast<jstring>(value));
    } else {
        result.object = MakeGlobal(env, value);
    }
}

Result ReadField(JNIEnv* env, const std::string& where, bool isStatic, jclass type, jobject self,
                 const std::string& name, const std::string& signature) {
    const std::string_view fieldType = ParseField(signature);
    jfieldID id = isStatic ? env->GetStaticFieldID(type, name.c_str(), signature.c_str())
                           : env->GetFieldID(type, name.c_str(), signature.c_str());
    // A failed lookup normally leaves a NoSuchFieldError pending, which CheckPending throws with
    // its description; the plain message covers a null id without an exception.
    if (id == nullptr) {
        CheckPending(env, where);
        throw JavaError(where + " not found");
    }
    Result result;
    switch (fieldType.front()) {
        case 'Z':
            result.number = (isStatic ? env->GetStaticBooleanField(type, id) : env->GetBooleanField(self, id)) ? 1 : 0;
            break;
        case 'I': result.number = isStatic ? env->GetStaticIntField(type, id) : env->GetIntField(self, id); break;
        case 'J': result.number = isStatic ? env->GetStaticLongField(type, id) : env->GetLongField(self, id); break;
        case 'L':
        case '[': {
            // Wrapped at once so the local reference is released on each way out, including the
            // throws.
            LocalRef value(env, isStatic ? env->GetStaticObjectField(type, id) : env->GetObjectField(self, id));
            CheckPending(env, where);
            TakeReference(env, fieldType, value.get(), result);
            break;
        }
        default: throw JavaError(where + ": fields of type " + std::string(fieldType) + " are not read here");
    }
    CheckPending(env, where);
    return result;
}

Result Invoke(JNIEnv* env, const std::string& where, Member member, jclass type, jobject self, const std::string& name,
              const std::string& signature, std::span<const JavaArg> args) {
    const MethodSignature parsed = ParseMethod(signature);
    const char kind = parsed.result.front();
    // Result types without a case below are refused before the call, so no Java code runs for a
    // value that could not be returned. JNI constructors are declared void, so their signature
    // must end in V.
    if (std::string_view("VZIJL[").find(kind) == std::string_view::npos ||
        (member == Member::Constructor && kind != 'V')) {
        throw JavaError(where + ": results of type " + std::string(parsed.result) + " are not read here");
    }
    const bool isStatic = member == Member::StaticMethod;
    jmethodID id = isStatic ? env->GetStaticMethodID(type, name.c_str(), signature.c_str())
                            : env->GetMethodID(type, name.c_str(), signature.c_str());
    if (id == nullptr) {
        CheckPending(env, where);
        throw JavaError(where + " not found");
    }
    // Stays alive to the end of the function, because values points into it and the strings and
    // arrays made for the call belong to it.
    const Arguments call(env, where, parsed.parameters, args);
    const jvalue* values = call.data();
    Result result;
    if (member == Member::Constructor) {
        LocalRef made(env, env->NewObjectA(type, id, values));
        CheckPending(env, where);
        // The local reference ends with this block, so the new object is handed out as a global
        // one.
        result.object = MakeGlobal(env, made.get());
        return result;
    }
    switch (kind) {
        case 'V':
            isStatic ? env->CallStaticVoidMethodA(type, id, values) : env->CallVoidMethodA(self, id, values);
            break;
        case 'Z':
            result.number =
                (isStatic ? env->CallStaticBooleanMethodA(type, id, values) : env->CallBooleanMethodA(self, id, values))
                    ? 1
                    : 0;
            break;
        case 'I':
            result.number =
                isStatic ? env->CallStaticIntMethodA(type, id, values) : env->CallIntMethodA(self, id, values);
            break;
        case 'J':
            result.number =
                isStatic ? env->CallStaticLongMethodA(type, id, values) : env->CallLongMethodA(self, id, values);
            break;
        // Only L and [ get here, as the check at the top let nothing else through.
        default: {
            LocalRef value(env, isStatic ? env->CallStaticObjectMethodA(type, id, values)
                                         : env->CallObjectMethodA(self, id, values));
            CheckPending(env, where);
            TakeReference(env, parsed.result, value.get(), result);
            break;
        }
    }
    // A primitive result means nothing while an exception is pending, so this check stands between
    // the calls above and the return.
    CheckPending(env, where);
    return result;
}

// The way in for all member access. Null targets and objects of the wrong kind are turned into a
// JavaError here, because JNI itself does not check them and its behaviour would be undefined.
Result Access(Member member, const JavaObject& target, std::string_view name, std::string_view signature,
              std::span<const JavaArg> args) {
    JNIEnv* env = Env();
    const std::string where = Where(member, name);
    const bool onClass =
        member == Member::StaticMethod || member == Member::Constructor || member == Member::StaticField;
    if (target.IsNull()) {
        throw JavaError(where + " asked of a null " + (onClass ? "class" : "object"));
    }
    auto* self = static_cast<jobject>(target.get());
    if (onClass) {
        // For static members and constructors the target is itself the class, so it must be an
        // instance of java.lang.Class before it is cast to jclass. Class is a system class and is
        // found from any thread.
        LocalRef classClass(env, env->FindClass("java/lang/Class"));
        CheckPending(env, where);
        if (!env->IsInstanceOf(self, static_cast<jclass>(classClass.get()))) {
            throw JavaError(where + " asked of an object that is not a class");
        }
    }
    // For instance members the lookup starts at the object's real class, so inherited public
    // members are found as well. It stays empty when the target is the class.
    LocalRef ownClass(env, onClass ? nullptr : env->GetObjectClass(self));
    auto* type = static_cast<jclass>(onClass ? self : ownClass.get());
    // Copied because JNI wants zero-terminated strings, which a string_view need not be.
    const std::string nameText(member == Member::Constructor ? "<init>" : name);
    const std::string signatureText(signature);
    if (member == Member::Field || member == Member::StaticField) {
        return ReadField(env, where, member == Member::StaticField, type, self, nameText, signatureText);
    }
    return Invoke(env, where, member, type, self, nameText, signatureText, args);
}

// Accepts names with dots or slashes: FindClass wants "java/lang/String", while loadClass wants
// "java.lang.String". FindClass is tried first, and the app's loader serves threads from which
// FindClass sees only system classes.
JavaObject FindClassImpl(std::string_view name) {
    JNIEnv* env = Env();
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    LocalRef found(env, env->FindClass(slashed.c_str()));
    if (found.get() != nullptr) {
        return MakeGlobal(env, found.get());
    }
    const JavaObject loader = AppClassLoader();
    if (loader.IsNull()) {
        // Without a loader the exception FindClass left is the best explanation, so it is thrown
        // on with its own text.
        CheckPending(env, "class " + std::string(name));
        throw JavaError("class " + std::string(name) + " not found");
    }
    // The failed FindClass left an exception pending, which must be gone before Access makes
    // further JNI calls.
    env->ExceptionClear();
    std::string dotted(name);
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    const JavaArg argument = std::string_view(dotted);
    JavaObject loaded =
        Access(Member::Method, loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", {&argument, 1}).object;
    if (loaded.IsNull()) {
        throw JavaError("class " + std::string(name) + " not found");
    }
    return loaded;
}

void JNICALL NativeSendMessage(JNIEnv* env, jclass /*player*/, jstring objectName, jstring methodName, jstring data) {
    // Nothing may unwind into the VM.
    try {
        // Keeps a null from Java apart from an empty string: null leaves the optional without a
        // value.
        std::optional<std::string> text;
        if (data != nullptr) {
            text = ToUtf8(env, data);
        }
        Messenger::Send(ToUtf8(env, objectName), ToUtf8(env, methodName), std::move(text));
    } catch (const std::exception& error) {
        Debug::LogWarning(std::string("a message from Java was lost: ") + error.what());
    }
}

// The plugins answer through the player class's native entry; without it they cannot.
void BindPlayerNatives() {
    try {
        const JavaObject player = FindClassImpl(JavaBridge::kPlayerClass);
        JNIEnv* env = Env();
        JNINativeMethod method{const_cast<char*>("nativeSendMessage"),
                               const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(&NativeSendMessage)};
        if (env->RegisterNatives(static_cast<jclass>(player.get()), &method, 1) != JNI_OK) {
            CheckPending(env, "RegisterNatives");
            throw JavaError("RegisterNatives failed");
        }
    } catch (const JavaError& error) {
        Debug::LogWarning(std::string("Java plugins cannot answer the game: ") + error.what());
    }
}

void AttachVm(void* javaVM) {
    // Stored first because BindPlayerNatives reaches the VM through gVm. Null simply leaves no VM
    // attached.
    gVm.store(static_cast<JavaVM*>(javaVM));
    if (javaVM != nullptr) {
        BindPlayerNatives();
    }
}

bool AttachSdlVm() {
#ifdef __ANDROID__
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (env == nullptr) {
        return false;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        return false;
    }
    // Must come before the lines below: MakeGlobal and Access both read gVm.
    gVm.store(vm);
    // SDL returns a local reference that the caller has to release.
    LocalRef activity(env, static_cast<jobject>(SDL_AndroidGetActivity()));
    try {
        // Fetched from the activity, whose loader knows the app's own classes. A null activity
        // makes Access throw, which is logged here, and the attach still counts as done.
        AppClassLoader() =
            Access(Member::Method, MakeGlobal(env, activity.get()), "getClassLoader", "()Ljava/lang/ClassLoader;", {})
                .object;
    } catch (const JavaError& error) {
        Debug::LogWarning(std::string("the app's class loader is out of reach: ") + error.what());
    }
    BindPlayerNatives();
    return true;
#else
    return false;
#endif
}

void DetachVm() {
    // Released while gVm is still set; the other way round, the deleter would see a different VM
    // and leave the global reference behind.
    AppClassLoader() = JavaObject();
    gVm.store(nullptr);
}

bool IsAttached() { return gVm.load() != nullptr; }

#else  // no jni.h: a build without Java, where every call fails as if no VM were attached

// Marked noreturn so that the functions below need no return value.
[[noreturn]] void NoVm() { throw JavaError("this build has no Java bridge"); }
Result Access(Member, const JavaObject&, std::string_view, std::string_view, std::span<const JavaArg>) { NoVm(); }
JavaObject FindClassImpl(std::string_view) { NoVm(); }
void AttachVm(void*) { Debug::LogWarning("this build has no Java bridge: a Java VM cannot be attached"); }
bool AttachSdlVm() { return false; }
void DetachVm() {}
bool IsAttached() { return false; }

#endif

}  // namespace

void JavaBridge::Attach(void* javaVM) { AttachVm(javaVM); }
bool JavaBridge::AttachAndroid() { return AttachSdlVm(); }
void JavaBridge::Detach() { DetachVm(); }
bool JavaBridge::IsAvailable() { return IsAttached(); }

JavaObject JavaBridge::FindClass(std::string_view name) { return FindClassImpl(name); }

// Looks up the class and reads the field on each call, so the result follows whatever the player
// class holds at that moment.
JavaObject JavaBridge::CurrentActivity() {
    return GetStaticObject(FindClass(kPlayerClass), "currentActivity", kActivitySignature);
}

std::int32_t JavaBridge::GetStaticInt(const JavaObject& javaClass, std::string_view field) {
    // The number came from a 32-bit Java int, so narrowing it loses nothing.
    return static_cast<std::int32_t>(Access(Member::StaticField, javaClass, field, "I", {}).number);
}

std::string JavaBridge::GetStaticString(const JavaObject& javaClass, std::string_view field) {
    return Access(Member::StaticField, javaClass, field, "Ljava/lang/String;", {}).text;
}

JavaObject JavaBridge::GetStaticObject(const JavaObject& javaClass, std::string_view field,
                                       std::string_view signature) {
    return Access(Member::StaticField, javaClass, field, signature, {}).object;
}

std::int32_t JavaBridge::GetInt(const JavaObject& object, std::string_view field) {
    return static_cast<std::int32_t>(Access(Member::Field, object, field, "I", {}).number);
}

std::string JavaBridge::GetString(const JavaObject& object, std::string_view field) {
    return Access(Member::Field, object, field, "Ljava/lang/String;", {}).text;
}

// The signature lists the constructor's parameters and ends in V, such as "(I)V" for one taking an
// int.
JavaObject JavaBridge::NewObject(const JavaObject& javaClass, std::string_view signature, JavaArgs args) {
    return Access(Member::Constructor, javaClass, "<init>", signature, args).object;
}

void JavaBridge::CallVoid(const JavaObject& object, std::string_view method, std::string_view signature,
                          JavaArgs args) {
    // A signature with a result is accepted too; the value is fetched and dropped.
    Access(Member::Method, object, method, signature, args);
}

bool JavaBridge::CallBoolean(const JavaObject& object, std::string_view method, std::string_view signature,
                             JavaArgs args) {
    return Access(Member::Method, object, method, signature, args).number != 0;
}

std::int32_t JavaBridge::CallInt(const JavaObject& object, std::string_view method, std::string_view signature,
                                 JavaArgs args) {
    // The signature should end in I: a J result would also pass Access, and its upper 32 bits
    // would be cut off here.
    return static_cast<std::int32_t>(Access(Member::Method, object, method, signature, args).number);
}

std::int64_t JavaBridge::CallLong(const JavaObject& object, std::string_view method, std::string_view signature,
                                  JavaArgs args) {
    return Access(Member::Method, object, method, signature, args).number;
}

JavaObject JavaBridge::CallObject(const JavaObject& object, std::string_view method, std::string_view signature,
                                  JavaArgs args) {
    // A method declared to return String gives an empty object here, as its value goes to text;
    // CallString is the one to use for it.
    return Access(Member::Method, object, method, signature, args).object;
}

std::string JavaBridge::CallString(const JavaObject& object, std::string_view method, std::string_view signature,
                                   JavaArgs args) {
    // Filled only when the signature's result is exactly Ljava/lang/String; and for other results
    // the text is empty.
    return Access(Member::Method, object, method, signature, args).text;
}

void JavaBridge::CallStaticVoid(const JavaObject& javaClass, std::string_view method, std::string_view signature,
                                JavaArgs args) {
    Access(Member::StaticMethod, javaClass, method, signature, args);
}

JavaObject JavaBridge::CallStaticObject(const JavaObject& javaClass, std::string_view method,
                                        std::string_view signature, JavaArgs args) {
    return Access(Member::StaticMethod, javaClass, method, signature, args).object;
}

std::string JavaBridge::CallStaticString(const JavaObject& javaClass, std::string_view method,
                                         std::string_view signature, JavaArgs args) {
    return Access(Member::StaticMethod, javaClass, method, signature, args).text;
}

}  // namespace engine
