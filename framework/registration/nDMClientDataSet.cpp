#include "registration/nDMClientDataSet.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "core/nDialogos.h"
#include <QLocale>
#include <utility>

TnDMClientDataSet::TnDMClientDataSet() = default;
TnDMClientDataSet::~TnDMClientDataSet() = default;

QString TnDMClientDataSet::CaminhoRecurso() const { return nCaminhoFormResource(ClassName()); }

void TnDMClientDataSet::DataModuleCreate()
{
    m_recurso = nLerFormResource(CaminhoRecurso());
    m_ds = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_ds.get();
    nDataSetProvider = nClientDataSet->Provider();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nClientDataSet->CommandText = m_recurso.CommandText;
    nClientDataSet->LogChanges = m_recurso.LogChanges;
    nCriarCampos(*nClientDataSet, m_recurso.Fields, m_recurso.Arquivo);
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (const QString& c : chave)
        if (TnField* f = nClientDataSet->FindField(c.trimmed())) f->InKey = true;
    ligarEventos();
    Configurar();
}

void TnDMClientDataSet::DataModuleDestroy()
{
    if (nClientDataSet && nClientDataSet->Active()) {
        try { nClientDataSet->Close(); } catch (...) {}
    }
}

void TnDMClientDataSet::ligarEventos()
{
    auto* ds = nClientDataSet;
    ds->BeforeOpen = [this](TnClientDataSet& d) { nClientDataSetBeforeOpen(d); };
    ds->AfterOpen = [this](TnClientDataSet& d) { nClientDataSetAfterOpen(d); };
    ds->BeforeInsert = [this](TnClientDataSet& d) { nClientDataSetBeforeInsert(d); };
    ds->AfterInsert = [this](TnClientDataSet& d) { nClientDataSetAfterInsert(d); };
    ds->BeforeEdit = [this](TnClientDataSet& d) { nClientDataSetBeforeEdit(d); };
    ds->BeforePost = [this](TnClientDataSet& d) { nClientDataSetBeforePost(d); };
    ds->AfterPost = [this](TnClientDataSet& d) { nClientDataSetAfterPost(d); };
    ds->BeforeDelete = [this](TnClientDataSet& d) { nClientDataSetBeforeDelete(d); };
    ds->AfterDelete = [this](TnClientDataSet& d) { nClientDataSetAfterDelete(d); };
    ds->AfterScroll = [this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); };
    ds->BeforeApplyUpdates = [this](TnClientDataSet& d) { nClientDataSetBeforeApplyUpdates(d); };
    ds->AfterApplyUpdates = [this](TnClientDataSet& d) {
        nClientDataSetAfterApplyUpdates(d);
        mostrarAvisosNumeracao();
    };
    ds->OnFieldChange = [this](TnClientDataSet& d, TnField& f) { nClientDataSetFieldChange(d, f); };
    nDataSetProvider->BeforeUpdateRecord = [this](TnDataSetProvider& p, TnDeltaRecord& r, TnUpdateKind k, bool& a) {
        if (k == TnUpdateKind::Insert) conferirAutoIncremento(r);
        nDataSetProviderBeforeUpdateRecord(p, r, k, a);
    };
    nDataSetProvider->AfterUpdateRecord = [this](TnDataSetProvider& p, TnDeltaRecord& r, TnUpdateKind k) {
        nDataSetProviderAfterUpdateRecord(p, r, k);
    };
}

void TnDMClientDataSet::Refresh()
{
    if (nClientDataSet && nClientDataSet->Active()) nClientDataSet->Refresh();
}

void TnDMClientDataSet::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    const bool visao = PegarTipoObjeto() == 2;
    for (const TnMenuDef& m : m_recurso.Menus) {
        TnMenuDef def = m;
        if (visao) def.CriarMenu = false;
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
}

QString TnDMClientDataSet::PegarVerificaSelecao() { return m_recurso.VerificaSelecao; }

int TnDMClientDataSet::PegarTipoObjeto()
{
    return m_recurso.TipoForm.compare(QStringLiteral("ntfConGrid"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

void TnDMClientDataSet::AntesConfigurar(TnFormRegistro*) {}
void TnDMClientDataSet::DepoisConfigurar(TnFormRegistro*) {}
void TnDMClientDataSet::ConfigurarCampo(TnField*) {}

void TnDMClientDataSet::ConfigurarAutoValor(TnField*)
{
    auto* ds = nClientDataSet;
    const bool inserindo = ds->State() == TnDataSetState::Insert;
    if (inserindo || ds->State() == TnDataSetState::Edit || ds->ChangeCount() > 0) {
        if (TnField* f = ds->FindField(QStringLiteral("DATAHORALCTO"))) f->SetValue(Now());
        if (TnField* f = ds->FindField(QStringLiteral("CODIGOUSUARIO"))) f->SetValue(nDMConexao().CodigoUsuario());
    }
    if (TnField* f = ds->FindField(QStringLiteral("ORIGEMDADO"))) f->SetValue(OrigemDado());
}

QString TnDMClientDataSet::ChavePrimaria()
{
    if (!m_recurso.ChavePrimaria.isEmpty()) return m_recurso.ChavePrimaria;
    QStringList campos;
    for (const QString& c : m_recurso.Ordem.split(u',', Qt::SkipEmptyParts)) campos << c.trimmed().toUpper();
    return campos.join(u';');
}

void TnDMClientDataSet::ValidarDado() {}

void TnDMClientDataSet::nClientDataSetBeforeOpen(TnClientDataSet&) { PrepararSQL(); }
void TnDMClientDataSet::nClientDataSetAfterOpen(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetBeforeInsert(TnClientDataSet&) {}

void TnDMClientDataSet::nClientDataSetAfterInsert(TnClientDataSet&) { proporAutoIncremento(false); }

// Proposes the next free value of an auto-increment key field (not for text
// keys, which the user types), within the values of the key fields before it.
// On insert it waits until those fields are known; before the save it fills
// what is still empty.
void TnDMClientDataSet::proporAutoIncremento(bool aoGravar)
{
    if (m_importacao) return;
    auto& ds = *nClientDataSet;
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < chave.size(); ++i) {
        TnField* f = ds.FindField(chave[i]);
        if (!f || !f->Definicao.AutoIncrementar || !f->IsNull()) continue;
        if (f->DataType() == TnFieldType::String) continue;
        TnCondicao cond;
        bool completa = true;
        for (int j = 0; j < i; ++j) {
            TnField* k = ds.FindField(chave[j]);
            if (!k) continue;
            if (k->IsNull()) { completa = false; continue; }
            cond = cond.E(TnCondicao(k->FieldName() + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(k->Value())}));
        }
        if (!completa && !aoGravar) continue;
        const QString tabela = nDataSetProvider->NomeTabela();
        if (tabela.isEmpty()) continue;
        f->SetValue(nDMSQLDataSet().PegarProximoCodigo(tabela, f->FieldName(), cond));
        MarcarNumeroProposto(f->FieldName(), f->Value());
    }
}

namespace {
// A number as kept among the proposals: the same text whatever its type.
QString textoNumero(const QVariant& v)
{
    return TnDMConexao::ParaBind(v).toString().trimmed();
}
}

void TnDMClientDataSet::MarcarNumeroProposto(const QString& campo, const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid()) return;
    QStringList& l = m_propostos[campo.toUpper()];
    const QString t = textoNumero(valor);
    if (!l.contains(t)) l << t;
}

bool TnDMClientDataSet::NumeroProposto(const QString& campo, const QVariant& valor) const
{
    if (valor.isNull() || !valor.isValid()) return false;
    const auto it = m_propostos.constFind(campo.toUpper());
    return it != m_propostos.cend() && it->contains(textoNumero(valor));
}

void TnDMClientDataSet::AvisarNumeroSubstituido(const QString& campo, const QVariant& proposto, const QVariant& gravado)
{
    const TnField* f = nClientDataSet->FindField(campo);
    m_avisosNumeracao << SnNumeroSubstituido.arg(textoNumero(proposto), f ? f->Caption() : campo, textoNumero(gravado));
}

// Inside the saving transaction, before an inserted row is written: the
// auto-increment key fields take the lock of their number space (the values
// of the key fields before them), and a proposed number that is taken by now
// becomes the next free one.
void TnDMClientDataSet::conferirAutoIncremento(TnDeltaRecord& delta)
{
    const QString tabela = nDataSetProvider->NomeTabela();
    if (tabela.isEmpty()) return;
    auto& ds = *nClientDataSet;
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < chave.size(); ++i) {
        TnField* f = ds.FindField(chave[i].trimmed());
        if (!f || !f->Definicao.AutoIncrementar || f->DataType() == TnFieldType::String) continue;
        TnCondicao cond;
        for (int j = 0; j < i; ++j) {
            const TnField* k = ds.FindField(chave[j].trimmed());
            if (!k) continue;
            const QVariant v = delta.Value(k->FieldName());
            cond = cond.E(v.isNull() ? TnCondicao(k->FieldName() + QStringLiteral(" is null"))
                                     : TnCondicao(k->FieldName() + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(v)}));
        }
        const QString campo = f->FieldName();
        auto& sql = nDMSQLDataSet();
        sql.BloquearNumeracao(tabela, campo, TnDMSQLDataSet::EscopoNumeracao(cond));
        const QVariant valor = delta.Value(campo);
        if (!NumeroProposto(campo, valor)) continue;
        if (!sql.PegarTemRegistro(tabela, cond.E(TnCondicao(campo + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(valor)}))))
            continue;
        const QVariant novo = sql.PegarProximoCodigo(tabela, campo, cond);
        delta.SetNewValue(campo, novo);
        AvisarNumeroSubstituido(campo, valor, novo);
    }
}

// After the save: the notes of the numbers replaced, once everything was
// written (a batch rolled back wrote none of them: its rows take their
// numbers again on the next save).
void TnDMClientDataSet::mostrarAvisosNumeracao()
{
    const QStringList avisos = std::exchange(m_avisosNumeracao, QStringList());
    if (nClientDataSet->ChangeCount() > 0) return;
    m_propostos.clear();
    for (const QString& a : avisos) nShowMessage(a);
}

void TnDMClientDataSet::nClientDataSetBeforeEdit(TnClientDataSet&) {}

void TnDMClientDataSet::nClientDataSetBeforePost(TnClientDataSet&)
{
    if (!m_recurso.PodeAlterarChave && nClientDataSet->State() == TnDataSetState::Edit) {
        for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) {
            TnField* f = nClientDataSet->FindField(c);
            if (f && !f->OldValue().isNull() && f->Value() != f->Converter(f->OldValue()))
                throw EnField(f->FieldName(), QStringLiteral("O campo '%1' faz parte da chave e não pode ser alterado.").arg(f->Caption()));
        }
    }
    if (nClientDataSet->State() == TnDataSetState::Insert) proporAutoIncremento(true);
    ConfigurarAutoValor(nullptr);
    ValidarDado();
}

void TnDMClientDataSet::nClientDataSetAfterPost(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetBeforeDelete(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterDelete(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterScroll(TnClientDataSet&)
{
    if (m_form) ConfigurarCampo(nullptr);
}
void TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterApplyUpdates(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetFieldChange(TnClientDataSet&, TnField& f) { ConfigurarCampo(&f); }
void TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool&) {}
void TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind) {}

void TnDMClientDataSet::Abrir()
{
    if (!nClientDataSet->Active()) nClientDataSet->Open();
}

void TnDMClientDataSet::Fechar() { nClientDataSet->Close(); }

void TnDMClientDataSet::Gravar()
{
    nClientDataSet->CheckBrowseMode();
    if (nClientDataSet->ChangeCount() > 0) nClientDataSet->ApplyUpdates(0);
}

void TnDMClientDataSet::Cancelar()
{
    if (nClientDataSet->State() == TnDataSetState::Edit || nClientDataSet->State() == TnDataSetState::Insert)
        nClientDataSet->Cancel();
    nClientDataSet->CancelUpdates();
}

void TnDMClientDataSet::Excluir()
{
    nClientDataSet->Delete();
    nClientDataSet->ApplyUpdates(0);
}

void TnDMClientDataSet::EdEnabledField(const QString& campo, bool enabled)
{
    TnField* f = Campo(campo);
    f->ReadOnly = !enabled;
    f->Definicao.Enabled = enabled;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::EdRequiredField(const QString& campo, bool required)
{
    Campo(campo)->Required = required;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::EdVisibleField(const QString& campo, bool visible)
{
    Campo(campo)->Visible = visible;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::ChecarConfigurarCampo(const QString& campo) { ConfigurarCampo(Campo(campo)); }

bool TnDMClientDataSet::GetFormInsercao() const
{
    return m_form && nClientDataSet && nClientDataSet->State() == TnDataSetState::Insert;
}

QString TnDMClientDataSet::FormatarNomeDataCadastro(const QString& campoUsuario, const QString& campoDataHora) const
{
    TnField* u = nClientDataSet->FindField(campoUsuario);
    TnField* d = nClientDataSet->FindField(campoDataHora);
    if (!u || !d || u->IsNull() || d->IsNull()) return QString();
    return QStringLiteral("Gravado por %1 em %2")
        .arg(NomeUsuario(u->AsInteger()), d->AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

QString NomeUsuario(int codigo)
{
    const QVariant v = PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("NOMEUSUARIO"),
                                       TnCondicao(QStringLiteral("CODIGOUSUARIO = ?"), {codigo}));
    if (!v.isNull() && !v.toString().isEmpty()) return v.toString();
    if (codigo == nDMConexao().CodigoUsuario()) return nDMConexao().NomeUsuario();
    return QString::number(codigo);
}
