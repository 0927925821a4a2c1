#pragma once
// Registry of form classes by name (main menu, splash, login): the program
// and its libraries register the forms they build.
#include "core/nGlobal.h"
#include <QString>
#include <QWidget>
#include <functional>

using TnFabricaForm = std::function<QWidget*()>;
NFW_UI_EXPORT void nRegistrarForm(const QString& className, TnFabricaForm fabrica);
NFW_UI_EXPORT bool nFormRegistrado(const QString& className);
// The key a class is registered under: upper case, without the leading T
// ("TTarvoSMenu" and "TARVOSMENU" name the same class).
NFW_UI_EXPORT QString nChaveForm(const QString& className);
// A new form of the class; null when it is not registered.
NFW_UI_EXPORT QWidget* nCriarFormRegistrado(const QString& className);

template <class T>
struct TnRegistroForm {
    explicit TnRegistroForm(const char* nome)
    {
        nRegistrarForm(QString::fromLatin1(nome), [] { return static_cast<QWidget*>(new T()); });
    }
};
#define N_REGISTRAR_FORM(Classe) static const TnRegistroForm<Classe> nRegistroForm_##Classe(#Classe)
