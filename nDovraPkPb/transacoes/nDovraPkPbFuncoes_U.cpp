/*
 * Drives the transaction dialogs from creation to the return of their results. A caller's request
 * goes through criar, which turns a class name into a parameter module, then definir, which fills
 * its parameters, and mostrar, which returns after the dialog has been shown. Data travels both
 * ways through those parameters and through the shared TTransacao instance, which supplies the
 * office code, the lines and the titles handed over. Parameters are set before mostrar, except the
 * detail dialog's date, which goes in once the form is built. Small scope objects do the work that
 * must happen even when a dialog throws.
 */
#include "nDovraPkPbFuncoes_U.h"
#include "nDovraDPTransacaoDetalhamento_U.h"
#include "nDovraDPTransacaoRateioCentroCusto_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/FuncoesTransacao.h"

namespace {

void mostrar(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)
{
    MostrarDialogoTransacao(dialogo, largura, altura, depoisConstruir);
}

// Sets a parameter the dialog may not declare (it is added then).
void definir(TnDMPowerParam& p, const QString& nome, TnTipoParam tipo, const QVariant& valor)
{
    // A parameter that already exists keeps its declared type and only changes value; `tipo`
    // counts only when the item has to be added.
    TnParamItem* item = p.npqPowerParam.FindParam(nome);
    if (!item) item = &p.npqPowerParam.AddParam(nome, tipo);
    item->SetValue(valor);
}

// The class registered under `classe`, created with CriarDM; null (and the
// user told) when it is not registered or is no dialog.
TnDMPowerParam* criar(const QString& classe, bool novo)
{
    // Checked before creating, so an unknown name ends in a message and not in a creation attempt.
    if (!nClasseRegistrada(classe)) {
        nShowMessage(MsgRotinaIndisponivel());
        return nullptr;
    }
    TnDataModule* dm = novo ? CriarDMNovo(classe) : CriarDM(classe);
    auto* p = dynamic_cast<TnDMPowerParam*>(dm);
    // Only an instance made by CriarDMNovo is destroyed here when it has the wrong type; one from
    // CriarDM is not ours to destroy.
    if (!p && dm && novo) DestruirDMDefinitivo(dm);
    return p;
}

// Frees a dialog's form whatever happened; the module of CriarDM stays with
// the framework.
struct TSoltarForm {
    TnDMPowerParam* p;
    // Runs on early returns and exceptions too, so callers declare it right after the null check
    // and need no cleanup of their own.
    ~TSoltarForm()
    {
        if (p) p->nSetForm(nullptr);
    }
};

// Whether `c` is still one of the transaction's lines (building a billing
// title's lines again replaces them).
bool linhaViva(const TConta* c)
{
    // Compares addresses only and never reads through `c`, so it can be asked about a line that
    // may already have been destroyed.
    const TTransacao& t = TTransacao::GetInstance();
    for (const auto* lista : {&t.Origem(), &t.Destino(), &t.OrigemCalc()})
        for (const auto& l : *lista)
            if (l.get() == c) return true;
    return false;
}

} // namespace

void AbrirDetalhamentoConta(TConta& conta, int tipoChamada, QDate& dataOperacao)
{
    TnDMPowerParam* p = criar(QStringLiteral("TnDovraDPTransacaoDetalhamento"), false);
    if (!p) return;
    auto* d = dynamic_cast<TnDovraDPTransacaoDetalhamento*>(p);
    TSoltarForm soltar{p};
    // A line without a date gets the operation date before the dialog sees it; a valid date is
    // kept.
    if (!conta.DataOperacao.isValid()) conta.DataOperacao = dataOperacao;
    definir(*p, QStringLiteral("pCODIGOESCRIT"), TnTipoParam::Integer, TTransacao::GetInstance().CodigoEscrit);
    if (d) d->SetConta(&conta, tipoChamada);
    // A copy for the callback below, so the dialog starts from the date as it was on entry.
    const QDate data = dataOperacao;
    // Declared after `soltar` and therefore destroyed before it: the results are read and the line
    // detached first, and the form is released last.
    struct TDevolver {
        TnDMPowerParam* p;
        TnDovraDPTransacaoDetalhamento* d;
        TConta& conta;
        QDate& dataOperacao;
        ~TDevolver()
        {
            // Whatever the outcome, the line takes the amounts of the line
            // the dialog ended with, and the date comes back.
            const TConta* fim = d && d->Conta() ? d->Conta() : &conta;
            // Nothing to copy when the dialog ended on the same line. Otherwise `conta` may refer
            // to a line that was replaced while the dialog was open, so it is looked up before
            // being written to.
            if (fim != &conta && linhaViva(&conta)) {
                conta.Juro = fim->Juro;
                conta.Multa = fim->Multa;
                conta.Desconto = fim->Desconto;
                conta.Tarifa = fim->Tarifa;
                conta.Troco = fim->Troco;
            }
            // An absent or invalid date leaves the caller's date unchanged.
            if (TnParamItem* i = p->npqPowerParam.FindParam(QStringLiteral("pDataOperacao")); i && i->GetAsDate().isValid())
                dataOperacao = i->GetAsDate();
            // Detaches the line, because the module outlives this call and the line may not.
            if (d) d->SetConta(nullptr, 0);
        }
    } devolver{p, d, conta, dataOperacao};
    mostrar(*p, kLarguraDetalhamento, kAlturaDetalhamento,
            [p, data] { definir(*p, QStringLiteral("pDataOperacao"), TnTipoParam::Date, data); });
}

void AbrirRateioCentroCusto(int tipoChamada)
{
    TnDMPowerParam* p = criar(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"), false);
    if (!p) return;
    TSoltarForm soltar{p};
    if (auto* r = dynamic_cast<TnDovraDPTransacaoRateioCentroCusto*>(p)) r->FTipoChamada = tipoChamada;
    definir(*p, QStringLiteral("pCODIGOESCRIT"), TnTipoParam::Integer, TTransacao::GetInstance().CodigoEscrit);
    definir(*p, QStringLiteral("pTipoChamada"), TnTipoParam::Integer, tipoChamada);
    mostrar(*p, kLarguraRateio, kAlturaRateio, {});
}

bool AbrirTitulos(QDate& dataOperacao, int& gerarUmaTransacaoPorTitulo)
{
    TnDMPowerParam* p = criar(QStringLiteral("TnDovraDPTransacaoTitulo"), true);
    if (!p) return false;
    // This module is a fresh instance, so a guard holds it for the rest of the function, whichever
    // way that ends.
    TnDMGuard guarda(p);
    TTransacao& t = TTransacao::GetInstance();
    definir(*p, QStringLiteral("pDataOperacao"), TnTipoParam::Date, dataOperacao);
    definir(*p, QStringLiteral("pGerarUmaTransacaoPorTitulo"), TnTipoParam::Integer, gerarUmaTransacaoPorTitulo);
    if (t.ListaTitulosBaixar.isEmpty()) {
        // No callback is needed, as the parameters were set above; mostrarDialogo skips an empty
        // function.
        mostrar(*p, kLarguraTitulos, kAlturaTitulos, {});
        p->nSetForm(nullptr);
        if (TnParamItem* i = p->npqPowerParam.FindParam(QStringLiteral("pDataOperacao")); i && i->GetAsDate().isValid())
            dataOperacao = i->GetAsDate();
        // Read without a null check because definir made sure above that the parameter exists. The
        // branch below leaves both reference arguments as they were.
        gerarUmaTransacaoPorTitulo = p->Param(QStringLiteral("pGerarUmaTransacaoPorTitulo")).GetAsInteger();
    } else {
        // The titles handed over are taken without showing the dialog.
        p->AntesConfigurar(nullptr);
        p->DepoisConfigurar(nullptr);
    }
    // Emptied only after either branch has run, since the titles are the input of the second one.
    // With the list empty, the next call shows the dialog.
    t.ListaTitulosBaixar.clear();
    // True means that the dialog was available, not that the user chose or confirmed anything.
    return true;
}

void AbrirTituloIntegracao(const QString& classe)
{
    TnDMPowerParam* p = criar(classe, false);
    if (!p) return;
    TSoltarForm soltar{p};
    mostrar(*p, kLarguraTitulos, kAlturaTitulos, {});
}

void AbrirTituloLocacao() { AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloLocacao")); }
void AbrirTituloVenda() { AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloVenda")); }
void AbrirTituloIncorporacao() { AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloIncorporacao")); }
void AbrirTituloFatCR() { AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloFatCR")); }
void AbrirTituloFatNF() { AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloFatNF")); }

bool AbrirChequesTransacao(int tipoChamada, const QDate& dataInicial, const QDate& dataFinal, int tipoMovimento,
                           int codigoPessoaFin)
{
    return AbrirCheques(tipoChamada, dataInicial, dataFinal, tipoMovimento, codigoPessoaFin, 0, QString());
}
