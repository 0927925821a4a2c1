#include "nDovraDMClassificado.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

void TnDovraDMClassificado::Configurar()
{
    TnDMClientDataSet::Configurar();
    const TnDefClassificado d = Definicao();
    m_classificacao.Classificacao = d.classificacao;
    m_classificacao.TipoConta = d.tipo;
    m_classificacao.ChaveLocal = d.chave;
    m_classificacao.NomeTabela = d.tabela;
    m_classificacao.PrimeiroNivel1 = true;
    m_classificacao.PrimeiroNivelAnalitico = false;
}

void TnDovraDMClassificado::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) form->LimitarCaracteres(Definicao().classificacao, CaracteresClassificacao());
}

void TnDovraDMClassificado::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    if (Form()) Form()->LimitarCaracteres(Definicao().classificacao, CaracteresClassificacao());
    m_classificacao.Ativar(true);
}

QString TnDovraDMClassificado::Formatar(const QString& texto) const
{
    const QString campo = Definicao().classificacao;
    const QString mascara = MascaraGrupo(GrupoClassificacao(texto));
    try {
        return FormatarClassificacao(mascara, texto);
    } catch (const EnField&) {
        throw;
    } catch (const EnException& e) {
        throw EnField(campo, e.Message());
    }
}

void TnDovraDMClassificado::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    const QString campo = Definicao().classificacao;
    if (!m_formatando && f.FieldName().compare(campo, Qt::CaseInsensitive) == 0 && !f.IsNull()) {
        const QString formatada = Formatar(f.AsString());
        if (formatada != f.AsString()) {
            m_formatando = true;
            try {
                f.SetValue(formatada);
            } catch (...) {
                m_formatando = false;
                throw;
            }
            m_formatando = false;
        }
    }
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
}

void TnDovraDMClassificado::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* c = Campo(Definicao().classificacao);
    if (!c->IsNull()) {
        const QString formatada = Formatar(c->AsString());
        if (formatada != c->AsString()) c->SetValue(formatada);
    }
}

void TnDovraDMClassificado::verificar(TnUpdateKind kind, const QString& classif, const QVariant& tipo,
                                      const QVariant& chave)
{
    const QString campo = Definicao().classificacao;
    try {
        if (kind == TnUpdateKind::Delete) {
            m_classificacao.CheckDelete(chave);
            return;
        }
        const int tipoComponente = VarToIntDef(tipo, 0) - 1;
        if (kind == TnUpdateKind::Insert)
            m_classificacao.CheckInsert(classif, tipoComponente, chave);
        else
            m_classificacao.CheckUpdate(classif, tipoComponente, chave);
    } catch (const EnField&) {
        throw;
    } catch (const EnException& e) {
        throw EnField(campo, e.Message());
    }
}

void TnDovraDMClassificado::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    const TnDefClassificado d = Definicao();
    const bool inserindo = ds.State() == TnDataSetState::Insert;
    // A row inserted and not saved yet is checked as new at the save.
    const bool novo = inserindo || ds.UpdateStatus() == TnUpdateStatus::Inserted;
    verificar(novo ? TnUpdateKind::Insert : TnUpdateKind::Modify, Campo(d.classificacao)->AsString(),
              Campo(d.tipo)->Value(), novo ? QVariant() : Campo(d.chave)->Value());
}

void TnDovraDMClassificado::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    if (ds.UpdateStatus() == TnUpdateStatus::Inserted) return; // never saved
    verificar(TnUpdateKind::Delete, QString(), QVariant(), Campo(Definicao().chave)->Value());
}

void TnDovraDMClassificado::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                               TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    const TnDefClassificado d = Definicao();
    // Checked again under the locks of the saving transaction: another
    // desktop may have changed the tree since the row was posted.
    const QVariant chave = kind == TnUpdateKind::Insert ? QVariant() : delta.OldValue(d.chave);
    verificar(kind, delta.AsString(d.classificacao), delta.Value(d.tipo), chave);
}

void TnDovraDMClassificado::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    if (ds.ChangeCount() == 0) NotificarCacheDovra(Definicao().sujeito);
}
