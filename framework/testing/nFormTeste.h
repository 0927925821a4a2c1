#pragma once
// Forms that keep what a module asks of them, for tests that drive
// registrations and processes without widgets.
#include "registration/nFormInterface.h"
#include "data/nSQLDataSet.h"
#include <QPair>
#include <optional>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// A registration form: the caption, the standard buttons switched on or off,
// the toolbar buttons, the status panels and display controls with their
// texts, the detail grids asked for. A field's editor is the widget put in
// Editores under the field's name (upper case); the others have none.
class TnFormRegistroTeste : public TnFormRegistro {
public:
    struct Botao {
        QString caption, hint, atalho;
        int imagem = -1;
        std::function<void()> handler;
    };

    explicit TnFormRegistroTeste(const QString& nome = QStringLiteral("FormTeste")) : NomeForm(nome) {}

    QString Name() const override { return NomeForm; }
    bool Visible() const override { return Visivel; }
    QWidget* Widget() override { return nullptr; }
    void SetCaption(const QString& c) override { Caption = c; }
    void ConfigurarActionForm(TnActionForm a, bool e) override { Acoes[int(a)] = e; }
    void CriarToolButton(const QString& caption, const QString& hint, int imagem, const QString& atalho,
                         std::function<void()> handler) override
    {
        Botoes.append({caption, hint, atalho, imagem, std::move(handler)});
    }
    int AdicionarPainelStatus(int largura) override
    {
        Paineis.append(largura);
        Textos.append(QString());
        return int(Paineis.size()) - 1;
    }
    void SetTextoPainelStatus(int i, const QString& t) override
    {
        if (i >= 0 && i < Textos.size()) Textos[i] = t;
    }
    QString TextoPainelStatus(int i) const override { return Textos.value(i); }
    QWidget* ControleDoCampo(const QString& campo) override { return Editores.value(campo.toUpper()); }
    // Like the Qt form, a text goes only to a control created before.
    int CriarControleExibicao(const QString& caption, const QString& nome) override
    {
        Controles.insert(nome, QString());
        CaptionsControles.insert(nome, caption);
        return int(Controles.size());
    }
    void SetTextoControle(const QString& nome, const QString& t) override
    {
        if (Controles.contains(nome)) Controles[nome] = t;
    }
    QString TextoControle(const QString& nome) const override { return Controles.value(nome); }
    void SetDicaControle(const QString& nome, const QString& dica) override
    {
        if (Controles.contains(nome)) DicasControles[nome] = dica;
    }
    // Records "<class>|<link fields>"; embeds nothing.
    TnDMClientDataSet* CriarDetalhe(const QString& classe, const QString& link, const QString&) override
    {
        Detalhes.append(classe + QStringLiteral("|") + link);
        return nullptr;
    }
    void AtualizarEstadosCampos() override { ++AtualizacoesEstados; }
    // Records the characters allowed per field (upper-case name).
    void LimitarCaracteres(const QString& campo, const QString& aceitos) override { Aceitos[campo.toUpper()] = aceitos; }
    // Text typed into an editor: TextosEditores holds it per field (upper-case name).
    std::optional<QString> TextoEditor(const QString& campo) const override
    {
        const auto it = TextosEditores.find(campo.toUpper());
        if (it == TextosEditores.end()) return std::nullopt;
        return *it;
    }
    void AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro) override
    {
        TnCondicao& atual = Filtros[campo.toUpper()];
        atual = atual.E(filtro);
    }
    TnCondicao FiltroLookup(const QString& campo) const override { return Filtros.value(campo.toUpper()); }
    void AtualizarPainel(const QString& nome) override { PaineisAtualizados.append(nome); }

    const Botao* BotaoPorAtalho(const QString& atalho) const
    {
        for (const Botao& b : Botoes)
            if (b.atalho == atalho) return &b;
        return nullptr;
    }

    QString NomeForm;
    bool Visivel = true;
    QString Caption;
    QMap<int, bool> Acoes;
    QList<Botao> Botoes;
    QList<int> Paineis;
    QStringList Textos;
    QMap<QString, QString> Controles;
    QMap<QString, QString> CaptionsControles;
    QMap<QString, QString> DicasControles;
    QStringList Detalhes;
    QMap<QString, QWidget*> Editores;
    int AtualizacoesEstados = 0;
    QMap<QString, QString> Aceitos;
    QMap<QString, QString> TextosEditores;
    QMap<QString, TnCondicao> Filtros;
    QStringList PaineisAtualizados;
};

// A process form: counts the refreshes the process asks for.
class TnFormProcessoTeste : public TnFormProcesso {
public:
    explicit TnFormProcessoTeste(const QString& nome = QStringLiteral("FormTeste")) : NomeForm(nome) {}

    QString Name() const override { return NomeForm; }
    bool Visible() const override { return Visivel; }
    QWidget* Widget() override { return nullptr; }
    void SetCaption(const QString& c) override { Caption = c; }
    void AtualizarParametros() override { ++AtualizacoesParametros; }
    void AtualizarMensagens() override { ++AtualizacoesMensagens; }
    void AtualizarProgresso() override { ++AtualizacoesProgresso; }
    void Fechar() override { ++Fechamentos; }
    void AdicionarAtalhoFechar(const QString& atalho) override { AtalhosFechar.append(atalho); }
    void DefinirTamanho(int largura, int altura) override { Tamanho = {largura, altura}; }
    void CriarGrade(TnClientDataSet* ds, const QString& dica, std::function<QString(const TnField&)>,
                    const TnOpcoesGrade& opcoes = {}) override
    {
        Grade = ds;
        DicaGrade = dica;
        OpcoesGrade = opcoes;
    }
    void SetTextoRodapeGrade(const QString& texto) override { RodapeGrade = texto; }

    QString NomeForm;
    bool Visivel = true;
    QString Caption;
    int AtualizacoesParametros = 0;
    int AtualizacoesMensagens = 0;
    int AtualizacoesProgresso = 0;
    int Fechamentos = 0;
    QStringList AtalhosFechar;
    QPair<int, int> Tamanho;
    TnClientDataSet* Grade = nullptr;
    TnOpcoesGrade OpcoesGrade;
    QString DicaGrade;
    QString RodapeGrade;
};
