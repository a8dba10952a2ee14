#pragma once

// The plug-in's view as a host that is not built on the framework embeds it: an edit controller of its own made
// through the bundle's factory and connected to the instance's component, and the view attached to a bare X window
// that the test creates, shows, hides and destroys on an X connection of its own. Include after the framework's
// headers: Xlib's macros clash with some of its names.
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <vector>

// The instance's edit controller and views made from it, as the host's own.
struct RawPlugController
{
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;

    explicit RawPlugController (juce::AudioPluginInstance& instance)
    {
        struct ComponentOf final : juce::ExtensionsVisitor
        {
            Steinberg::Vst::IComponent* component = nullptr;
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        } visitor;
        instance.getExtensions (visitor);
        auto* factory = bundleFactory();
        if (visitor.component == nullptr || factory == nullptr)
            return;

        Steinberg::TUID controllerId{};
        if (visitor.component->getControllerClassId (controllerId) == Steinberg::kResultOk)
            factory->createInstance (controllerId, Steinberg::Vst::IEditController::iid, (void**)&controller);
        factory->release();
        if (controller == nullptr)
            return;
        controller->initialize (nullptr);
        controller->queryInterface (Steinberg::Vst::IConnectionPoint::iid, (void**)&controllerPoint);
        visitor.component->queryInterface (Steinberg::Vst::IConnectionPoint::iid, (void**)&componentPoint);
        if (controllerPoint != nullptr && componentPoint != nullptr)
            controllerPoint->connect (componentPoint);
    }

    ~RawPlugController()
    {
        if (controllerPoint != nullptr && componentPoint != nullptr)
            controllerPoint->disconnect (componentPoint);
        for (auto* object : std::vector<Steinberg::FUnknown*>{ controllerPoint, componentPoint })
            if (object != nullptr)
                object->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
    }

    // The factory of the bundle that the framework's hosting has loaded.
    static Steinberg::IPluginFactory* bundleFactory()
    {
        const auto library = juce::File (QUILLORY_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Quillory.so");
        auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr)
            return nullptr;
        using GetFactory = Steinberg::IPluginFactory* (*)();
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        dlclose (handle);
        return getFactory != nullptr ? getFactory() : nullptr;
    }

    JUCE_DECLARE_NON_COPYABLE (RawPlugController)
};

// One view in a bare X window of the test's: attached in the constructor, removed in the destructor.
struct RawPlugView final : public Steinberg::IPlugFrame
{
    Display* display;
    Window parent = 0;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;

    RawPlugView (RawPlugController& plug, Display* displayToUse) : display (displayToUse)
    {
        if (plug.controller == nullptr || display == nullptr)
            return;
        view = plug.controller->createView (Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr)
            return;
        Steinberg::ViewRect size;
        view->getSize (&size);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 20, 20, (unsigned int)size.getWidth(),
                                      (unsigned int)size.getHeight(), 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
        view->setFrame (this);
        attached = view->attached ((void*)parent, Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
    }

    ~RawPlugView()
    {
        if (view != nullptr)
        {
            if (attached)
                view->removed();
            view->setFrame (nullptr);
            view->release();
        }
        destroyParent();
    }

    // The plug-in's window inside the host's, once it is there.
    Window pluginWindow() const
    {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window result = 0;
        if (parent != 0 && XQueryTree (display, parent, &root, &up, &children, &count) != 0 && count > 0)
            result = children[0];
        if (children != nullptr)
            XFree (children);
        return result;
    }

    void destroyParent()
    {
        if (parent == 0)
            return;
        XDestroyWindow (display, parent);
        XSync (display, False);
        parent = 0;
    }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* resized, Steinberg::ViewRect* size) override
    {
        if (resized == nullptr || size == nullptr)
            return Steinberg::kInvalidArgument;
        if (parent != 0)
            XResizeWindow (display, parent, (unsigned int)size->getWidth(), (unsigned int)size->getHeight());
        return resized->onSize (size);
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        const auto asked = Steinberg::FUID::fromTUID (iid);
        if (asked == Steinberg::IPlugFrame::iid || asked == Steinberg::FUnknown::iid)
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // Owned by the test, not counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    JUCE_DECLARE_NON_COPYABLE (RawPlugView)
};
